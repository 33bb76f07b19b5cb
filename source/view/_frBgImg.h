#pragma once
// The editor frame of one header or footer band: its preview, background (picture or colour),
// and text line with font, colour, styles and alignment. Every change acts on the band at once.
#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolBar;
class QToolButton;
class TBgImgSentence;

class TfrBgImg : public QWidget
{
    Q_OBJECT
public:
    explicit TfrBgImg(QWidget* AParent = nullptr);
    ~TfrBgImg() override;

    void Init(TBgImgSentence* ABgImgSentence);
    TBgImgSentence* Sentence() const { return FSentence; }

    std::function<void()> OnResetDefualt() const { return FOnResetDefualt; }
    void SetOnResetDefualt(std::function<void()> AValue) { FOnResetDefualt = std::move(AValue); }

    // The choosers the frame asks; tests replace them. An empty name or an invalid colour is Cancel.
    std::function<QString(QWidget*)> ChooseFile;
    std::function<QColor(QWidget*, const QColor&)> ChooseColor;
    // Tells the person why a chosen picture was not taken; tests replace it.
    std::function<void(QWidget*, const QString&)> ShowRefusal;

    // The open dialog's filter.
    static QString ImageFilter();

    void Retranslate();

private:
    void BuildBackgroundControls();
    void BuildTextControls();
    void BuildToolBar();
    void LayOutControls();
    void ConnectSignals();
    void ImgBitmapAssign(const QImage& ABitmap);
    void SentenceDisplayUiUpdate();
    void RadioButtonImageClick(QRadioButton* AButton);
    void ButtonBgBitmapOpenClick();
    void PanelBGColorClick();
    void PanelFontColorClick();
    void ButtonFontStyleClick();
    void ButtonHorizontalClick(int AId);
    void ButtonVerticalClick(int AId);
    void ButtonResetDefaultClick();
    static void Swatch(QPushButton* APanel, const QColor& AColor);

    TBgImgSentence* FSentence = nullptr;
    std::function<void()> FOnResetDefualt;
    bool FUpdating = false;

    QLabel* FImgBg;
    QLabel* FLabel1;
    QRadioButton* FRadioButtonImage;
    QPushButton* FButtonBgBitmapOpen;
    QRadioButton* FRadioButtonColor;
    QPushButton* FPanelBGColor;
    QLabel* FLabel2;
    QCheckBox* FCheckBoxSentenceDisplay;
    QComboBox* FComboBoxFontName;
    QSpinBox* FEditFontSize;
    QPushButton* FPanelFontColor;
    QToolBar* FToolBar;
    QToolButton* FButtonFontBold;
    QToolButton* FButtonFontItalic;
    QToolButton* FButtonFontUnderLine;
    QToolButton* FButtonHorizontalLeft;
    QToolButton* FButtonHorizontalCenter;
    QToolButton* FButtonHorizontalRight;
    QToolButton* FButtonVerticalTop;
    QToolButton* FButtonVerticalCenter;
    QToolButton* FButtonVerticalBottom;
    QButtonGroup* FHorizontalGroup;
    QButtonGroup* FVerticalGroup;
    QLineEdit* FEditValue;
    QPushButton* FButtonResetDefault;
};

/*
 * Builds the editor frame for one TBgImgSentence band and keeps its controls and the band in step.
 * The constructor creates the controls, lays them out, connects their signals and sets their
 * texts; Init then binds a band, fills every control from it through SentenceDisplayUiUpdate and
 * registers a change callback that redraws the preview picture. Signal handlers write straight
 * into the band, and the FUpdating flag stops them while the controls are being filled from it.
 * The file, colour and refusal dialogs are std::function members that the constructor fills with
 * Qt dialogs. Init and the destructor both clear the change callback of the band held so far.
 */
#include "view/_frBgImg.h"

#include "model/m.BgImgSentence.h"
#include "view/m.BgImgSentence.Picture.h"
#include "view/mvw.Application.h"
#include "view/mvw.Images.h"
#include "view/mvw.vForm.Helpers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The nine tool-bar pictures: three letters for the font styles, then one picture for each
// horizontal and each vertical alignment.
enum class TGlyph { Bold, Italic, Underline, Left, Center, Right, Top, Middle, Bottom };

// The tool-bar pictures, 24 x 24, drawn rather than shipped.
void GlyphDraw(QPainter& p, TGlyph AGlyph)
{
    const QColor ink(0x33, 0x3B, 0x46);
    p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
    const auto letter = [&](const char* AText, bool bold, bool italic, bool underline) {
        QFont f(QStringLiteral("DejaVu Serif"));
        f.setPixelSize(17);
        f.setBold(bold);
        f.setItalic(italic);
        f.setUnderline(underline);
        p.setFont(f);
        p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, QString::fromLatin1(AText));
    };
    // Four strokes at y 6, 10, 14 and 18, 16 and 10 pixels long in turn. For a 10-pixel stroke:
    // left starts at x 4, centre at 12 - 5 = 7 (ending at 17), right at 20 - 10 = 10 (ending at
    // 20).
    const auto lines = [&](int align) {
        const int widths[] = {16, 10, 16, 10};
        for (int i = 0; i < 4; ++i) {
            const int w = widths[i];
            const int x = align == 0 ? 4 : align == 1 ? 12 - w / 2 : 20 - w;
            p.drawLine(x, 6 + i * 4, x + w, 6 + i * 4);
        }
    };
    // A grey square with a dark bar at its top (y 7), middle (y 12) or bottom (y 17).
    const auto box = [&](int align) {
        p.setPen(QPen(QColor(0xA0, 0xA8, 0xB2), 1));
        // The half-pixel offsets put the 1-pixel pen on whole pixels, so the frame stays sharp and
        // is not smeared over two pixel rows.
        p.drawRect(QRectF(3.5, 3.5, 17, 17));
        // The pen is set again because the frame replaced the dark pen set at the top of
        // GlyphDraw.
        p.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap));
        const int y = align == 0 ? 7 : align == 1 ? 12 : 17;
        p.drawLine(7, y, 17, y);
    };
    switch (AGlyph) {
    case TGlyph::Bold: letter("B", true, false, false); break;
    case TGlyph::Italic: letter("I", false, true, false); break;
    case TGlyph::Underline: letter("U", false, false, true); break;
    case TGlyph::Left: lines(0); break;
    case TGlyph::Center: lines(1); break;
    case TGlyph::Right: lines(2); break;
    case TGlyph::Top: box(0); break;
    case TGlyph::Middle: box(1); break;
    case TGlyph::Bottom: box(2); break;
    }
}

QIcon GlyphIcon(TGlyph AGlyph)
{
    return DrawnIcon(24, 24, [AGlyph](QPainter& p) { GlyphDraw(p, AGlyph); });
}

QToolButton* ToolButton(QToolBar* ABar, const char* AName, TGlyph AGlyph)
{
    auto* button = new QToolButton(ABar);
    button->setObjectName(QString::fromLatin1(AName));
    // Every button is checkable. Bold, italic and underline toggle on their own, and BuildToolBar
    // puts the alignment buttons into exclusive groups.
    button->setCheckable(true);
    button->setIcon(GlyphIcon(AGlyph));
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(31, 30);
    ABar->addWidget(button);
    return button;
}

// A caption followed by a horizontal rule.
QWidget* RuledLabel(QWidget* AParent, QLabel*& ALabel, const char* AName)
{
    auto* row = new QWidget(AParent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    ALabel = new QLabel(row);
    ALabel->setObjectName(QString::fromLatin1(AName));
    QFont f = ALabel->font();
    f.setBold(true);
    ALabel->setFont(f);
    auto* rule = new QFrame(row);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    layout->addWidget(ALabel);
    layout->addWidget(rule, 1);
    return row;
}

QPushButton* SwatchPanel(QWidget* AParent, const char* AName)
{
    // A plain push button used as a colour panel. Swatch paints it later.
    auto* panel = new QPushButton(AParent);
    panel->setObjectName(QString::fromLatin1(AName));
    panel->setFixedSize(48, 24);
    return panel;
}

} // namespace

QString TfrBgImg::ImageFilter()
{
    // Only the names are translated; the patterns stay as they are.
    return QStringList{vTr("All") + QStringLiteral(" (*.png *.jpg *.jpeg *.bmp)"),
                       vTr("Portable Network Graphics") + QStringLiteral(" (*.png)"),
                       vTr("JPEG Image File") + QStringLiteral(" (*.jpg *.jpeg)"), vTr("Bitmaps") + QStringLiteral(" (*.bmp)")}
        .join(QStringLiteral(";;"));
}

// The build steps must run before LayOutControls, ConnectSignals and Retranslate, because those
// use every control pointer. No band is bound yet, so each handler checks FSentence.
TfrBgImg::TfrBgImg(QWidget* AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("frBgImg"));
    setMinimumSize(759, 360);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // The default choosers. Both return an empty name or an invalid colour when the person
    // cancels.
    ChooseFile = [](QWidget* AOwner) {
        return QFileDialog::getOpenFileName(AOwner, QString(), QString(), ImageFilter());
    };
    ChooseColor = [](QWidget* AOwner, const QColor& AInitial) {
        return QColorDialog::getColor(AInitial, AOwner, QString(), QColorDialog::DontUseNativeDialog);
    };
    ShowRefusal = [](QWidget* AOwner, const QString& AText) {
        QMessageBox::warning(AOwner, ApplicationTitle(), AText);
    };
    BuildBackgroundControls();
    BuildTextControls();
    LayOutControls();
    ConnectSignals();
    Retranslate();
}

void TfrBgImg::BuildBackgroundControls()
{
    FImgBg = new QLabel(this);
    FImgBg->setObjectName(QStringLiteral("ImgBg"));
    // The preview of the band's picture. ImgBitmapAssign sets its height.
    FImgBg->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    FRadioButtonImage = new QRadioButton(this);
    FRadioButtonImage->setObjectName(QStringLiteral("RadioButtonImage"));
    // The "tag" values 0 and 1 are the kinds RadioButtonImageClick passes to SetBgKind.
    // SentenceDisplayUiUpdate checks the colour button only for kind 1 and the image button for
    // any other kind.
    FRadioButtonImage->setProperty("tag", 0);
    FButtonBgBitmapOpen = new QPushButton(this);
    FButtonBgBitmapOpen->setObjectName(QStringLiteral("ButtonBgBitmapOpen"));
    FRadioButtonColor = new QRadioButton(this);
    FRadioButtonColor->setObjectName(QStringLiteral("RadioButtonColor"));
    FRadioButtonColor->setProperty("tag", 1);
    FPanelBGColor = SwatchPanel(this, "PanelBGColor");
}

// The sentence: shown or not, its font, its alignment and its text.
void TfrBgImg::BuildTextControls()
{
    FCheckBoxSentenceDisplay = new QCheckBox(this);
    FCheckBoxSentenceDisplay->setObjectName(QStringLiteral("CheckBoxSentenceDisplay"));
    FComboBoxFontName = new QComboBox(this);
    FComboBoxFontName->setObjectName(QStringLiteral("ComboBoxFontName"));
    // Only installed families are listed. For a band font that is not among them, findText in
    // SentenceDisplayUiUpdate gives -1, and the list shows no selection.
    FComboBoxFontName->addItems(QFontDatabase::families());
    FComboBoxFontName->setMinimumWidth(200);
    FEditFontSize = new QSpinBox(this);
    FEditFontSize->setObjectName(QStringLiteral("EditFontSize"));
    // QSpinBox clamps any value to 2..128. A band size of 200 shows as 128, but it is not written
    // back, because FUpdating is set while the value is filled.
    FEditFontSize->setRange(2, 128);
    FEditFontSize->setFixedWidth(64);
    FPanelFontColor = SwatchPanel(this, "PanelFontColor");
    BuildToolBar();

    FEditValue = new QLineEdit(this);
    FEditValue->setObjectName(QStringLiteral("EditValue"));
    FButtonResetDefault = new QPushButton(this);
    FButtonResetDefault->setObjectName(QStringLiteral("ButtonResetDefault"));
}

// Bold, italic and underline, then the two groups of alignment buttons.
void TfrBgImg::BuildToolBar()
{
    FToolBar = new QToolBar(this);
    FToolBar->setObjectName(QStringLiteral("ToolBar"));
    FToolBar->setIconSize(QSize(24, 24));
    FButtonFontBold = ToolButton(FToolBar, "ButtonFontBold", TGlyph::Bold);
    FButtonFontItalic = ToolButton(FToolBar, "ButtonFontItalic", TGlyph::Italic);
    FButtonFontUnderLine = ToolButton(FToolBar, "ButtonFontUnderLine", TGlyph::Underline);
    FToolBar->addSeparator();
    FButtonHorizontalLeft = ToolButton(FToolBar, "ButtonHorizontalLeft", TGlyph::Left);
    FButtonHorizontalCenter = ToolButton(FToolBar, "ButtonHorizontalCenter", TGlyph::Center);
    FButtonHorizontalRight = ToolButton(FToolBar, "ButtonHorizontalRight", TGlyph::Right);
    FToolBar->addSeparator();
    FButtonVerticalTop = ToolButton(FToolBar, "ButtonVerticalTop", TGlyph::Top);
    FButtonVerticalCenter = ToolButton(FToolBar, "ButtonVerticalCenter", TGlyph::Middle);
    FButtonVerticalBottom = ToolButton(FToolBar, "ButtonVerticalBottom", TGlyph::Bottom);
    // QButtonGroup is exclusive by default, so one button per axis is checked. The ids are the
    // enum values, which lets ButtonHorizontalClick and ButtonVerticalClick cast the id straight
    // back.
    FHorizontalGroup = new QButtonGroup(this);
    FHorizontalGroup->addButton(FButtonHorizontalLeft, static_cast<int>(THorizontalAlign::haLeft));
    FHorizontalGroup->addButton(FButtonHorizontalCenter, static_cast<int>(THorizontalAlign::haCenter));
    FHorizontalGroup->addButton(FButtonHorizontalRight, static_cast<int>(THorizontalAlign::haRight));
    FVerticalGroup = new QButtonGroup(this);
    FVerticalGroup->addButton(FButtonVerticalTop, static_cast<int>(TVerticalAlign::vaTop));
    FVerticalGroup->addButton(FButtonVerticalCenter, static_cast<int>(TVerticalAlign::vaCenter));
    FVerticalGroup->addButton(FButtonVerticalBottom, static_cast<int>(TVerticalAlign::vaBottom));
}

void TfrBgImg::LayOutControls()
{
    auto* background = new QGridLayout;
    background->setHorizontalSpacing(12);
    background->addWidget(FRadioButtonImage, 0, 0);
    background->addWidget(FButtonBgBitmapOpen, 0, 1, Qt::AlignLeft);
    background->addWidget(FRadioButtonColor, 1, 0);
    background->addWidget(FPanelBGColor, 1, 1, Qt::AlignLeft);
    // Column 2 takes the spare width, so the buttons and the swatch stay next to their radio
    // buttons.
    background->setColumnStretch(2, 1);
    auto* font = new QHBoxLayout;
    font->setSpacing(8);
    font->addWidget(FCheckBoxSentenceDisplay);
    font->addWidget(FComboBoxFontName);
    font->addWidget(FEditFontSize);
    font->addWidget(FPanelFontColor);
    font->addWidget(FToolBar);
    font->addStretch(1);
    auto* reset = new QHBoxLayout;
    reset->addStretch(1);
    reset->addWidget(FButtonResetDefault);

    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(7, 7, 7, 7);
    form->addWidget(FImgBg);
    form->addSpacing(6);
    form->addWidget(RuledLabel(this, FLabel1, "Label1"));
    form->addLayout(background);
    form->addSpacing(6);
    form->addWidget(RuledLabel(this, FLabel2, "Label2"));
    form->addLayout(font);
    form->addWidget(FEditValue);
    // The stretch pushes the reset button down to the bottom edge when the frame is taller than
    // its content.
    form->addStretch(1);
    form->addLayout(reset);
}

void TfrBgImg::ConnectSignals()
{
    // States, not clicks, from here on: a screen reader's Toggle changes a state without a click.
    // Filling the controls from the band (FUpdating) changes nothing in it.
    for (QRadioButton* radio : {FRadioButtonImage, FRadioButtonColor})
        OnChecked(radio, this, [this, radio] {
            if (!FUpdating)
                RadioButtonImageClick(radio);
        });
    connect(FButtonBgBitmapOpen, &QPushButton::clicked, this, Guarded([this] { ButtonBgBitmapOpenClick(); }));
    connect(FPanelBGColor, &QPushButton::clicked, this, Guarded([this] { PanelBGColorClick(); }));
    connect(FPanelFontColor, &QPushButton::clicked, this, Guarded([this] { PanelFontColorClick(); }));
    // The display flag also enables or disables the font controls, so the frame is refilled right
    // after the band is changed.
    connect(FCheckBoxSentenceDisplay, &QCheckBox::toggled, this, [this](bool AChecked) {
        if (FUpdating)
            return;
        if (FSentence)
            FSentence->SetSentenceDisplay(AChecked);
        SentenceDisplayUiUpdate();
    });
    connect(FComboBoxFontName, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
        // AIndex is -1 while the list has no selection, and that is not a font name to store.
        if (!FUpdating && FSentence && AIndex >= 0)
            FSentence->SetFontName(FComboBoxFontName->itemText(AIndex));
    });
    connect(FEditFontSize, &QSpinBox::valueChanged, this, [this](int AValue) {
        if (!FUpdating && FSentence)
            FSentence->SetFontSize(AValue);
    });
    for (QToolButton* style : {FButtonFontBold, FButtonFontItalic, FButtonFontUnderLine})
        connect(style, &QToolButton::toggled, this, [this] {
            if (!FUpdating)
                ButtonFontStyleClick();
        });
    // idToggled fires for the button being switched off as well as for the one switched on. Only
    // the "on" call is passed on, so each change writes the band once.
    connect(FHorizontalGroup, &QButtonGroup::idToggled, this, [this](int AId, bool AOn) {
        if (AOn && !FUpdating)
            ButtonHorizontalClick(AId);
    });
    connect(FVerticalGroup, &QButtonGroup::idToggled, this, [this](int AId, bool AOn) {
        if (AOn && !FUpdating)
            ButtonVerticalClick(AId);
    });
    // Every edit of the person's, pasting included, reaches the band.
    connect(FEditValue, &QLineEdit::textEdited, this, [this](const QString& AText) {
        // textEdited is not emitted by setText, so filling the field in SentenceDisplayUiUpdate
        // does not write back, and no FUpdating check is needed here.
        if (FSentence)
            FSentence->SetValue(AText);
    });
    connect(FButtonResetDefault, &QPushButton::clicked, this, Guarded([this] { ButtonResetDefaultClick(); }));
}

TfrBgImg::~TfrBgImg()
{
    // The band's callback captures this frame. Clearing it stops the band from calling
    // ImgBitmapAssign on a destroyed widget.
    if (FSentence)
        FSentence->SetOnChange(nullptr);
}

void TfrBgImg::Retranslate()
{
    FLabel1->setText(vTr("Background"));
    FRadioButtonImage->setText(vTr("My Photos"));
    FButtonBgBitmapOpen->setText(vTr("Open"));
    FRadioButtonColor->setText(vTr("Monochrome"));
    FLabel2->setText(vTr("Sentence"));
    FCheckBoxSentenceDisplay->setText(vTr("Display"));
    FButtonResetDefault->setText(vTr("Reset Default"));
    FButtonFontBold->setToolTip(vTr("Bold"));
    FButtonFontItalic->setToolTip(vTr("Italic"));
    FButtonFontUnderLine->setToolTip(vTr("Underline"));
    FButtonHorizontalLeft->setToolTip(vTr("Left"));
    FButtonHorizontalCenter->setToolTip(vTr("Center"));
    FButtonHorizontalRight->setToolTip(vTr("Right"));
    FButtonVerticalTop->setToolTip(vTr("Top"));
    FButtonVerticalCenter->setToolTip(vTr("Middle"));
    FButtonVerticalBottom->setToolTip(vTr("Bottom"));
    FPanelBGColor->setToolTip(vTr("Background colour"));
    FPanelFontColor->setToolTip(vTr("Font colour"));
    // These controls have no caption of their own, so they get explicit accessible names.
    // AccessibleNamesFromCaptions is called after these are set.
    FEditFontSize->setAccessibleName(vTr("Font size"));
    FComboBoxFontName->setAccessibleName(vTr("Font"));
    FEditValue->setAccessibleName(vTr("Sentence"));
    AccessibleNamesFromCaptions(this);
}

void TfrBgImg::Init(TBgImgSentence* ABgImgSentence)
{
    // The frame detaches from the previous band before switching, so that band no longer calls
    // into this frame.
    if (FSentence)
        FSentence->SetOnChange(nullptr);
    FSentence = ABgImgSentence;
    ImgBitmapAssign(FSentence->BgBmp());
    SentenceDisplayUiUpdate();
    // Only the preview follows band changes. The other controls are refilled explicitly, for
    // example after a reset.
    FSentence->SetOnChange([this] { ImgBitmapAssign(FSentence->BgBmp()); });
}

void TfrBgImg::ImgBitmapAssign(const QImage& ABitmap)
{
    QImage fitted = ABitmap;
    // A tall picture may take at most this much of the frame.
    constexpr int MaxPreviewHeight = 180;
    // The width is the frame's width less its two 7-pixel margins. Before the first layout the
    // minimum width is used instead: a minimum of 759 gives a 745 x 180 box.
    FitBitmapToRect(fitted, QRect(0, 0, qMax(width(), minimumWidth()) - 14, MaxPreviewHeight));
    // The label is at least 1 pixel high, even for an empty picture.
    FImgBg->setFixedHeight(qMax(1, fitted.height()));
    FImgBg->setPixmap(QPixmap::fromImage(fitted));
}

void TfrBgImg::Swatch(QPushButton* APanel, const QColor& AColor)
{
    // The colour is kept in the "color" property, and the style sheet paints it as #rrggbb through
    // QColor::name().
    APanel->setProperty("color", AColor);
    APanel->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid #9AA3AE; }").arg(AColor.name()));
}

void TfrBgImg::SentenceDisplayUiUpdate()
{
    if (!FSentence)
        return;
    // Every setter below emits a signal whose handler checks FUpdating, so the flag must stay set
    // until the last control is filled and then be cleared.
    FUpdating = true;
    (FSentence->BgKind() == 1 ? FRadioButtonColor : FRadioButtonImage)->setChecked(true);
    Swatch(FPanelBGColor, ColorOfTColor(FSentence->BgRgb()));
    FComboBoxFontName->setCurrentIndex(FComboBoxFontName->findText(FSentence->FontName(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    const TFontStyles styles = FSentence->FontStyles();
    FButtonFontBold->setChecked(styles & fsBold);
    FButtonFontItalic->setChecked(styles & fsItalic);
    FButtonFontUnderLine->setChecked(styles & fsUnderline);
    FHorizontalGroup->button(static_cast<int>(FSentence->HorizontalAlign()))->setChecked(true);
    FVerticalGroup->button(static_cast<int>(FSentence->VerticalAlign()))->setChecked(true);
    FEditFontSize->setValue(FSentence->FontSize());
    Swatch(FPanelFontColor, ColorOfTColor(FSentence->FontColor()));
    FEditValue->setText(FSentence->Value());
    FEditValue->setPlaceholderText(FSentence->DefaultValue());
    FCheckBoxSentenceDisplay->setChecked(FSentence->SentenceDisplay());
    const bool display = FSentence->SentenceDisplay();
    // When the sentence is hidden, only its text controls are disabled. The display check box and
    // the background controls stay usable.
    for (QWidget* w : std::initializer_list<QWidget*>{FToolBar, FButtonFontBold, FButtonFontItalic, FButtonFontUnderLine,
                                                     FButtonHorizontalLeft, FButtonHorizontalCenter, FButtonHorizontalRight,
                                                     FButtonVerticalTop, FButtonVerticalCenter, FButtonVerticalBottom,
                                                     FComboBoxFontName, FEditFontSize, FEditValue})
        w->setEnabled(display);
    FUpdating = false;
}

void TfrBgImg::RadioButtonImageClick(QRadioButton* AButton)
{
    // Both radio buttons report state changes, and only the one now checked writes its kind.
    if (FSentence && AButton->isChecked())
        FSentence->SetBgKind(AButton->property("tag").toInt());
}

void TfrBgImg::ButtonBgBitmapOpenClick()
{
    if (!FSentence || !ChooseFile)
        return;
    const QString name = ChooseFile(this);
    if (name.isEmpty())
        return;
    QFile file(name);
    // A file that cannot be opened raises Exception with the system's reason, and the band is left
    // as it was.
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2"), {name, file.errorString()});
    // A picture that cannot be shown is never taken: it would only be stored and fail every report.
    if (!FSentence->BgBmpAssign(file) && ShowRefusal)
        ShowRefusal(this, vTr("\"%1\" cannot be read as a picture. Choose a BMP, JPEG or PNG picture.").replace(QStringLiteral("%1"), name));
}

void TfrBgImg::PanelBGColorClick()
{
    if (!FSentence || !ChooseColor)
        return;
    const QColor color = ChooseColor(this, ColorOfTColor(FSentence->BgRgb()));
    if (!color.isValid())
        return;
    FSentence->BgRgbAssign(TColorOfColor(color));
    // The change callback only redraws the preview, so the swatch is repainted here.
    Swatch(FPanelBGColor, color);
}

void TfrBgImg::PanelFontColorClick()
{
    if (!FSentence || !ChooseColor)
        return;
    const QColor color = ChooseColor(this, ColorOfTColor(FSentence->FontColor()));
    if (!color.isValid())
        return;
    // The font colour is written to the band and the font swatch is repainted here, for the same
    // reason.
    FSentence->SetFontColor(TColorOfColor(color));
    Swatch(FPanelFontColor, color);
}

void TfrBgImg::ButtonFontStyleClick()
{
    if (!FSentence)
        return;
    // Only the bold, italic and underline bits are taken from the buttons. Any other bit of the
    // band's styles is kept as it was.
    TFontStyles styles = FSentence->FontStyles() & ~(fsBold | fsItalic | fsUnderline);
    if (FButtonFontBold->isChecked())
        styles |= fsBold;
    if (FButtonFontItalic->isChecked())
        styles |= fsItalic;
    if (FButtonFontUnderLine->isChecked())
        styles |= fsUnderline;
    FSentence->SetFontStyles(styles);
}

void TfrBgImg::ButtonHorizontalClick(int AId)
{
    if (FSentence)
        FSentence->SetHorizontalAlign(static_cast<THorizontalAlign>(AId));
}

void TfrBgImg::ButtonVerticalClick(int AId)
{
    if (FSentence)
        FSentence->SetVerticalAlign(static_cast<TVerticalAlign>(AId));
}

void TfrBgImg::ButtonResetDefaultClick()
{
    // The reset itself is left to the callback, and the controls are then refilled from the band
    // whether or not a callback is set.
    if (FOnResetDefualt)
        FOnResetDefualt();
    SentenceDisplayUiUpdate();
}

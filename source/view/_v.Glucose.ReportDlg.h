#pragma once

#include "view/_v.Glucose.ReportDlg.Page.h"
#include "view/mvw.vForm.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QToolButton;
class QVBoxLayout;
class TReportPreview;
class IReportPrinters;
class TvmGlucoseReportDlg;

// The dialog of the one-page report: preview, printing, PDF and JPEG files (kept or mailed), the
// note and the header/footer editor. Made anew at every opening and freed after it.
class TvGlucosePrintDlg : public TvDlg<TvmGlucoseReportDlg>
{
    Q_OBJECT
public:
    explicit TvGlucosePrintDlg(QWidget* AOwner = nullptr);
    ~TvGlucosePrintDlg() override;

    // Shows a new dialog modally and frees it; True when it closed with OK (it never does).
    static bool Open();

    // What the dialog asks of the desktop; a test replaces them. SaveName answers "" for Cancel.
    struct THooks
    {
        std::function<QString(const QString& ADir, const QString& AName, const QString& AFilter, const QString& AExt)> SaveName;
        std::function<void(const QString& AText, bool AError)> Message;
        std::function<void(const QString& AFile)> OpenFile;
        std::function<bool(QString& ANote)> NoteDialog;
        // The printers of each opening (the installed ones when not set).
        std::function<std::shared_ptr<IReportPrinters>()> Printers;
    };
    static THooks& Hooks();

    const TReportPage& Page() const { return FPage; }
    TReportPreview* Preview() const { return FPreview; }
    const QString& Remark() const { return FRemark; }

    // The parts of the dialog, named as its handlers are.
    void ButtonPrintClick();
    void ButtonExportClick();
    void Button2Click();
    void LabelHeadFootSettingClick();
    void LabelPrinterPropertiesClick();
    void MenuItemSaveAsClick(int ATag);
    bool ExportPDF(QString& AFileName, bool ADlgOpen);
    bool ExportJPEG(QString& AFileName, bool ADlgOpen);
    void TrackBarChange();
    void InitReportPreview();

protected:
    void wheelEvent(QWheelEvent* AEvent) override;

private:
    void Retranslate();
    void BuildLayout();
    QFrame* BuildLeftPanel();
    void BuildPrintControls(QWidget* AContent);
    void BuildExportControls(QWidget* AContent);
    void BuildPreviewControls(QWidget* AContent);
    void LayOutControls(QVBoxLayout* AControls);
    void BuildMenus();
    void ConnectSignals();
    void MakePrinterItems();
    void PopupMenuSettingsAssign(QMenu* AMenu, int ACheckedIdx, QPushButton* AButtonForDisplay);
    void ExportCtrlUpdate();
    void PopupMenuOpen(QWidget* ASender, QMenu* AMenu);
    void PrepareReport();
    void ZoomLabelUpdate();
    void RadioCheck(QRadioButton* AButton);
    void ShowMessage(const QString& AText, bool AError);
    void ReportClickObject(const QString& AName);

    TReportPage FPage;
    QString FRemark;
    std::vector<std::unique_ptr<QAction>> FPrinterItems;

    QLabel* FLabelReport;
    QPushButton* FButtonPrint;
    QToolButton* FButtonPrintPopup;
    QLabel* FLabel3;
    QSpinBox* FEditCopy;
    QLabel* FLabelPrinterProperties;
    QPushButton* FButtonExport;
    QToolButton* FButtonExportPopup;
    QFrame* FPanelExportJPEG;
    QLabel* FLabelQuality;
    QSlider* FTrackBarJpegQuality;
    QLabel* FLabelJpegQuality;
    QFrame* FPanelExportPDF;
    QCheckBox* FCheckBoxPDFEmbeddeFont;
    QLabel* FLabelPDFEmbeddedFont;
    QLabel* FLabelReportSetting;
    QPushButton* FButton2;
    QLabel* FLabelHeadFootSetting;
    QLabel* FLabelPrevieSetting;
    QRadioButton* FRadioButtonTrackBar;
    QSlider* FTrackBar;
    QLabel* FLabelPageZoom;
    QRadioButton* FRadioButtonPageWidth;
    QLabel* FLabelPageWidth;
    QRadioButton* FRadioButtonWholePage;
    QLabel* FLabelWholePage;
    QPushButton* FButton1;
    TReportPreview* FPreview;
    QMenu* FPopupMenuPrinter;
    QMenu* FPopupMenuExportKind;
    QAction* FMenuItemSaveAsPDF;
    QAction* FMenuItemSaveAsJPG;
    QAction* FMenuItemSendToEmailPDF;
    QAction* FMenuItemSendToEmailJPG;
};

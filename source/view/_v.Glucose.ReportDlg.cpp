/*
 * Builds and runs the report's print dialog: a fixed-width white column of print, export, note and
 * zoom controls beside a TReportPreview of the one report page. The constructor builds and
 * connects the widgets, routes the page's OnGetValue and OnBeforePrint to ReportPageValue and
 * ReportPageBeforePrint on the view model, loads the stored settings, and then prepares the page.
 * Printing, exporting, and edits to the note or header and footer all go through PrepareReport.
 * After a successful print or export, InitReportPreview resets the kept note, the printer menu and
 * the zoom, and builds the page again. A single static THooks set can stand in for the message
 * box, the save-name dialog, the file opener, the note dialog and the printer list.
 */
#include "view/_v.Glucose.ReportDlg.h"

#include "platform/Exception.h"
#include "platform/Format.h"
#include "platform/mUtils.Desktop.h"
#include "view/_v.Glucose.Report.MemoDlg.h"
#include "view/_v.Glucose.ReportDlg.Output.h"
#include "view/_v.Glucose.ReportDlg.Preview.h"
#include "view/_v.Glucose.ReportDlg.Printers.h"
#include "view/_v.Glucose.ReportDlg.Values.h"
#include "view/_v.Main.h"
#include "view/mvw.Application.h"
#include "view/mUtils.Printer.h"
#include "view/mvw.vForm.Helpers.h"
#include "viewmodel/vm.Glucose.ReportDlg.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace {

// Looked up when asked for: the language may have changed since the start.
QString PdfFilter() { return vTr("PDF Docoument Format (*.pdf)|*.pdf"); }
QString JpegFilter() { return vTr("JPEG Image Format(*.jpg;*.jpeg)|*.jpg;*.jpeg"); }

// An error's text in the interface language: the template first, then its arguments.
QString Translated(const Exception& AError)
{
    // vTr is called with the template's UTF-8 bytes. Message fills in the arguments after the
    // template is translated, so the arguments themselves are never translated.
    return AError.Message([](const QString& ATemplate) { return vTr(ATemplate.toUtf8().constData()); });
}

// A label that acts on a click (the link labels, and the captions beside the radio buttons).
class TClickLabel : public QLabel
{
public:
    // A link gets the blue underline and the hand cursor. A caption beside a radio button or check
    // box keeps the plain look but still reacts to clicks.
    TClickLabel(QWidget* AParent, const char* AName, bool ALink) : QLabel(AParent)
    {
        setObjectName(QString::fromLatin1(AName));
        if (ALink) {
            setStyleSheet(QStringLiteral("color: #336699; text-decoration: underline;"));
            setCursor(Qt::PointingHandCursor);
        }
    }
    std::function<void()> OnClick;

protected:
    // The click counts only when the left button is released inside the label, so pressing and
    // then dragging out cancels it. A label without OnClick reacts to nothing.
    void mouseReleaseEvent(QMouseEvent* AEvent) override
    {
        QLabel::mouseReleaseEvent(AEvent);
        if (AEvent->button() == Qt::LeftButton && rect().contains(AEvent->position().toPoint()) && OnClick)
            OnClick();
    }
};

// The members hold the click labels as the QLabel they are shown as.
void OnClick(QLabel* ALabel, std::function<void()> AClick)
{
    // The cast holds only for labels created as TClickLabel. Every label passed here in
    // ConnectSignals is one: printer properties, embedded font, header and footer, page width and
    // whole page.
    static_cast<TClickLabel*>(ALabel)->OnClick = std::move(AClick);
}

// A bold grey section title at 21 pixels.
QLabel* Heading(QWidget* AParent, const char* AName)
{
    auto* label = new QLabel(AParent);
    label->setObjectName(QString::fromLatin1(AName));
    QFont font = label->font();
    font.setPixelSize(21);
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: #919191;"));
    // The panel keeps its width; a long heading (Finnish, Italian) takes a second line.
    label->setWordWrap(true);
    return label;
}

// A narrow arrow button, 22 pixels wide, that opens the menu belonging to the button beside it.
QToolButton* PopupButton(QWidget* AParent, const char* AName)
{
    auto* button = new QToolButton(AParent);
    button->setObjectName(QString::fromLatin1(AName));
    button->setArrowType(Qt::DownArrow);
    button->setFixedWidth(22);
    return button;
}

// "Text (*.x)|*.x|..." as the file dialog's filters.
QStringList NameFilters(const QString& AFilter)
{
    // Parts are taken in pairs of text and patterns. "JPEG Image
    // Format(*.jpg;*.jpeg)|*.jpg;*.jpeg" becomes "JPEG Image Format (*.jpg *.jpeg)": the text
    // before "(" is trimmed and the semicolons become spaces. An odd last part without patterns is
    // dropped.
    const QStringList parts = AFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << (parts[i].contains(QLatin1Char('(')) ? parts[i].section(QLatin1Char('('), 0, 0).trimmed() : parts[i]) +
                       QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters;
}

// Returns an empty string on cancel, which the export methods treat as stopping without writing
// anything.
QString AskSaveName(const QString& ADir, const QString& AName, const QString& AFilter, const QString& AExt)
{
    QFileDialog dialog(nullptr);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(ADir);
    dialog.selectFile(AName);
    dialog.setNameFilters(NameFilters(AFilter));
    // ".pdf" becomes "pdf", so a name typed without an extension gets one.
    dialog.setDefaultSuffix(AExt.mid(1));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void ShowBox(const QString& AText, bool AError)
{
    QMessageBox box(
        AError ? QMessageBox::Warning : QMessageBox::Information, ApplicationTitle(), AText, QMessageBox::Ok);
    box.exec();
}

// Kinds are the tags of the export menu items: 0 saves a PDF, 1 saves a JPEG, 2 mails a PDF, 3
// mails a JPEG. Kind 2 is therefore both a PDF and a mail kind.
bool PdfKind(int AKind) { return AKind == 0 || AKind == 2; }
bool MailKind(int AKind) { return AKind == 2 || AKind == 3; }

} // namespace

// One set, built on first use and shared by every dialog. An empty member means the dialog's own
// behaviour is used.
TvGlucosePrintDlg::THooks& TvGlucosePrintDlg::Hooks()
{
    static THooks hooks;
    return hooks;
}

TvGlucosePrintDlg::TvGlucosePrintDlg(QWidget* AOwner) : TvDlg(AOwner, QString::fromLatin1(staticMetaObject.className()))
{
    setObjectName(QStringLiteral("vGlucosePrintDlg"));
    resize(904, 800);
    BuildLayout();

    // The callbacks call Getvm() each time they run, so the view model must exist whenever the
    // page is prepared.
    FPage.OnGetValue = [this](const QString& AName) { return ReportPageValue(*Getvm(), AName); };
    FPage.OnBeforePrint = [this](TReportObject& AObject) { ReportPageBeforePrint(*Getvm(), AObject); };
    FPreview->SetPage(&FPage);
    FPreview->OnClickObject = [this](const QString& AName) { Guarded([this, AName] { ReportClickObject(AName); })(); };
    FPreview->OnZoomChanged = [this] { ZoomLabelUpdate(); };

    FollowLanguage(this, [this] { Retranslate(); });

    ZoomLabelUpdate();
    // The slider is set without firing valueChanged, which would switch to slider zoom. Slider
    // value v stands for zoom v × 2 / 10, so a zoom of 1.0 becomes lround(5.0) = 5.
    FTrackBar->blockSignals(true);
    FTrackBar->setValue(static_cast<int>(std::lround(FPreview->Zoom() * 10 / 2)));
    FTrackBar->blockSignals(false);
    // Both mail items are usable only when OutlookExists() reports true. The export kind itself
    // can still be a mail kind read from the settings.
    FMenuItemSendToEmailPDF->setEnabled(Getvm()->OutlookExists());
    FMenuItemSendToEmailJPG->setEnabled(Getvm()->OutlookExists());
    // A PDF is always written with its fonts, so the stored choice has nothing to change.
    FCheckBoxPDFEmbeddeFont->setChecked(true);
    FCheckBoxPDFEmbeddeFont->setEnabled(false);
    FLabelPDFEmbeddedFont->setEnabled(false);
    ExportCtrlUpdate();
    PopupMenuSettingsAssign(FPopupMenuExportKind, Getvm()->ExportKind(), FButtonExport);
    // The stored quality is loaded without writing it straight back through SetExportJpegQuality.
    // Because the signal is blocked, the label is then set by hand.
    FTrackBarJpegQuality->blockSignals(true);
    FTrackBarJpegQuality->setValue(Getvm()->ExportJpegQuality());
    FTrackBarJpegQuality->blockSignals(false);
    FLabelJpegQuality->setText(QString::number(FTrackBarJpegQuality->value()));
    // Runs last, after the page's callbacks and the preview are wired, because it prepares the
    // page.
    InitReportPreview();
}

// Deleting the printer actions removes them from FPopupMenuPrinter, which still exists while this
// body runs.
TvGlucosePrintDlg::~TvGlucosePrintDlg() { FPrinterItems.clear(); }

// ConnectSignals runs last, after every widget and menu it connects has been made.
void TvGlucosePrintDlg::BuildLayout()
{
    QFrame* panel = BuildLeftPanel();
    FPreview = new TReportPreview(this);
    auto* form = new QHBoxLayout(this);
    form->setContentsMargins(0, 0, 10, 10);
    form->setSpacing(10);
    form->addWidget(panel);
    auto* previewBox = new QVBoxLayout;
    previewBox->setContentsMargins(0, 10, 0, 0);
    previewBox->addWidget(FPreview);
    form->addLayout(previewBox, 1);
    BuildMenus();
    ConnectSignals();
}

// The white column of controls on the left, with Close at its foot.
QFrame* TvGlucosePrintDlg::BuildLeftPanel()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("PanelLeft"));
    panel->setFixedWidth(273);
    panel->setAutoFillBackground(true);
    panel->setStyleSheet(QStringLiteral("QFrame#PanelLeft { background: white; }"));
    auto* scroll = new QScrollArea(panel);
    scroll->setObjectName(QStringLiteral("ScrollBox"));
    // A column of controls, not a control: Tab goes to what it holds, and it scrolls to each.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("ScrollContent"));
    content->setStyleSheet(QStringLiteral("QWidget#ScrollContent { background: white; }"));
    scroll->setWidget(content);
    auto* controls = new QVBoxLayout(content);
    controls->setContentsMargins(14, 12, 14, 12);
    controls->setSpacing(8);
    BuildPrintControls(content);
    BuildExportControls(content);
    BuildPreviewControls(content);
    LayOutControls(controls);

    FButton1 = new QPushButton(panel);
    FButton1->setObjectName(QStringLiteral("Button1"));
    auto* side = new QVBoxLayout(panel);
    side->setContentsMargins(0, 0, 0, 12);
    side->addWidget(scroll, 1);
    auto* close = new QHBoxLayout;
    close->setContentsMargins(14, 0, 14, 0);
    close->addWidget(FButton1);
    side->addLayout(close);
    return panel;
}

// The spin box starts at one copy; ButtonPrintClick turns 0 into 1.
void TvGlucosePrintDlg::BuildPrintControls(QWidget* AContent)
{
    FLabelReport = Heading(AContent, "LabelReport");
    FButtonPrint = new QPushButton(AContent);
    FButtonPrint->setObjectName(QStringLiteral("ButtonPrint"));
    FButtonPrintPopup = PopupButton(AContent, "ButtonPrintPopup");
    FLabel3 = new QLabel(AContent);
    FLabel3->setObjectName(QStringLiteral("Label3"));
    FEditCopy = new QSpinBox(AContent);
    FEditCopy->setObjectName(QStringLiteral("EditCopy"));
    // 0 can be typed and prints one copy, as it always has.
    FEditCopy->setRange(0, 99);
    FEditCopy->setValue(1);
    FLabelPrinterProperties = new TClickLabel(AContent, "LabelPrinterProperties", true);
}

// The slider starts at 90; the constructor then replaces this with the stored quality. Only one of
// the two panels is shown at a time, chosen by ExportCtrlUpdate.
void TvGlucosePrintDlg::BuildExportControls(QWidget* AContent)
{
    FButtonExport = new QPushButton(AContent);
    FButtonExport->setObjectName(QStringLiteral("ButtonExport"));
    FButtonExportPopup = PopupButton(AContent, "ButtonExportPopup");

    FPanelExportJPEG = new QFrame(AContent);
    FPanelExportJPEG->setObjectName(QStringLiteral("PanelExportJPEG"));
    FLabelQuality = new QLabel(FPanelExportJPEG);
    FLabelQuality->setObjectName(QStringLiteral("LabelQuality"));
    FTrackBarJpegQuality = new QSlider(Qt::Horizontal, FPanelExportJPEG);
    FTrackBarJpegQuality->setObjectName(QStringLiteral("TrackBarJpegQuality"));
    FTrackBarJpegQuality->setRange(10, 100);
    FTrackBarJpegQuality->setPageStep(10);
    FTrackBarJpegQuality->setValue(90);
    FLabelJpegQuality = new QLabel(FPanelExportJPEG);
    FLabelJpegQuality->setObjectName(QStringLiteral("LabelJpegQuality"));
    FLabelJpegQuality->setMinimumWidth(26);
    auto* jpeg = new QHBoxLayout(FPanelExportJPEG);
    jpeg->setContentsMargins(0, 0, 0, 0);
    jpeg->addWidget(FLabelQuality);
    jpeg->addWidget(FTrackBarJpegQuality, 1);
    jpeg->addWidget(FLabelJpegQuality);

    FPanelExportPDF = new QFrame(AContent);
    FPanelExportPDF->setObjectName(QStringLiteral("PanelExportPDF"));
    FCheckBoxPDFEmbeddeFont = new QCheckBox(FPanelExportPDF);
    FCheckBoxPDFEmbeddeFont->setObjectName(QStringLiteral("CheckBoxPDFEmbeddeFont"));
    FLabelPDFEmbeddedFont = new TClickLabel(FPanelExportPDF, "LabelPDFEmbeddedFont", false);
    auto* pdf = new QHBoxLayout(FPanelExportPDF);
    pdf->setContentsMargins(0, 0, 0, 0);
    pdf->addWidget(FCheckBoxPDFEmbeddeFont);
    pdf->addWidget(FLabelPDFEmbeddedFont, 1);
}

// Each of the slider's 9 steps (0 to 8) is 0.2 of zoom, up to 1.6. Page width is the mode checked
// at the start.
void TvGlucosePrintDlg::BuildPreviewControls(QWidget* AContent)
{
    FLabelReportSetting = Heading(AContent, "LabelReportSetting");
    FButton2 = new QPushButton(AContent);
    FButton2->setObjectName(QStringLiteral("Button2"));
    FLabelHeadFootSetting = new TClickLabel(AContent, "LabelHeadFootSetting", true);
    FLabelPrevieSetting = Heading(AContent, "LabelPrevieSetting");
    FRadioButtonTrackBar = new QRadioButton(AContent);
    FRadioButtonTrackBar->setObjectName(QStringLiteral("RadioButtonTrackBar"));
    FTrackBar = new QSlider(Qt::Horizontal, AContent);
    FTrackBar->setObjectName(QStringLiteral("TrackBar"));
    FTrackBar->setRange(0, 8);
    FTrackBar->setPageStep(1);
    FTrackBar->setTickPosition(QSlider::TicksBelow);
    FLabelPageZoom = new QLabel(AContent);
    FLabelPageZoom->setObjectName(QStringLiteral("LabelPageZoom"));
    FLabelPageZoom->setMinimumWidth(48);
    FRadioButtonPageWidth = new QRadioButton(AContent);
    FRadioButtonPageWidth->setObjectName(QStringLiteral("RadioButtonPageWidth"));
    FRadioButtonPageWidth->setChecked(true);
    FLabelPageWidth = new TClickLabel(AContent, "LabelPageWidth", false);
    FRadioButtonWholePage = new QRadioButton(AContent);
    FRadioButtonWholePage->setObjectName(QStringLiteral("RadioButtonWholePage"));
    FLabelWholePage = new TClickLabel(AContent, "LabelWholePage", false);
}

void TvGlucosePrintDlg::LayOutControls(QVBoxLayout* AControls)
{
    // The widget at index AStretchAt takes the spare width; the default -1 gives no widget any
    // stretch.
    const auto row = [](std::initializer_list<QWidget*> AWidgets, int AStretchAt = -1) {
        auto* layout = new QHBoxLayout;
        layout->setSpacing(4);
        int i = 0;
        for (QWidget* w : AWidgets)
            layout->addWidget(w, i++ == AStretchAt ? 1 : 0);
        return layout;
    };
    AControls->addWidget(FLabelReport);
    AControls->addLayout(row({FButtonPrint, FButtonPrintPopup}, 0));
    auto* copies = row({FLabel3, FEditCopy});
    copies->addStretch(1);
    AControls->addLayout(copies);
    AControls->addWidget(FLabelPrinterProperties);
    AControls->addSpacing(6);
    AControls->addLayout(row({FButtonExport, FButtonExportPopup}, 0));
    // Negative spacing pulls the quality or font panel up under the export button.
    AControls->addSpacing(-4);
    AControls->addWidget(FPanelExportJPEG);
    AControls->addWidget(FPanelExportPDF);
    AControls->addSpacing(10);
    AControls->addWidget(FLabelReportSetting);
    AControls->addWidget(FButton2);
    AControls->addWidget(FLabelHeadFootSetting);
    AControls->addSpacing(10);
    AControls->addWidget(FLabelPrevieSetting);
    AControls->addLayout(row({FRadioButtonTrackBar, FTrackBar, FLabelPageZoom}, 1));
    AControls->addLayout(row({FRadioButtonPageWidth, FLabelPageWidth}, 1));
    AControls->addLayout(row({FRadioButtonWholePage, FLabelWholePage}, 1));
    AControls->addStretch(1);
}

// Each item's tag is kept as its data, and PopupMenuSettingsAssign checks the item whose data
// equals the view model's export kind. The texts stay empty until Retranslate.
void TvGlucosePrintDlg::BuildMenus()
{
    FPopupMenuPrinter = new QMenu(this);
    FPopupMenuPrinter->setObjectName(QStringLiteral("PopupMenuPrinter"));
    FPopupMenuExportKind = new QMenu(this);
    FPopupMenuExportKind->setObjectName(QStringLiteral("PopupMenuExportKind"));
    const auto kindItem = [this](const char* AName, int ATag) {
        QAction* item = FPopupMenuExportKind->addAction(QString());
        item->setObjectName(QString::fromLatin1(AName));
        item->setData(ATag);
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, Guarded([this, ATag] { MenuItemSaveAsClick(ATag); }));
        return item;
    };
    FMenuItemSaveAsPDF = kindItem("MenuItemSaveAsPDF", 0);
    FMenuItemSaveAsJPG = kindItem("MenuItemSaveAsJPG", 1);
    FPopupMenuExportKind->addSeparator();
    FMenuItemSendToEmailPDF = kindItem("MenuItemSendToEmailPDF", 2);
    FMenuItemSendToEmailJPG = kindItem("MenuItemSendToEmailJPG", 3);
}

void TvGlucosePrintDlg::ConnectSignals()
{
    connect(FButtonPrint, &QPushButton::clicked, this, Guarded([this] { ButtonPrintClick(); }));
    connect(FButtonPrintPopup, &QToolButton::clicked, this, Guarded([this] { PopupMenuOpen(FButtonPrint, FPopupMenuPrinter); }));
    connect(FButtonExport, &QPushButton::clicked, this, Guarded([this] { ButtonExportClick(); }));
    connect(FButtonExportPopup, &QToolButton::clicked, this, Guarded([this] { PopupMenuOpen(FButtonExport, FPopupMenuExportKind); }));
    OnClick(FLabelPrinterProperties, Guarded([this] { LabelPrinterPropertiesClick(); }));
    // Each move of the slider is stored in the view model at once, not only when an export runs.
    connect(FTrackBarJpegQuality, &QSlider::valueChanged, this, Guarded([this] {
        FLabelJpegQuality->setText(Format(QStringLiteral("%d"), {FTrackBarJpegQuality->value()}));
        Getvm()->SetExportJpegQuality(FTrackBarJpegQuality->value());
    }));
    connect(FCheckBoxPDFEmbeddeFont, &QCheckBox::clicked, this, Guarded([this] { Getvm()->SetPDFEmbeddedFont(FCheckBoxPDFEmbeddeFont->isChecked()); }));
    // Clicking the caption toggles the box and stores the value, just as a click on the box does.
    OnClick(FLabelPDFEmbeddedFont, Guarded([this] {
        FCheckBoxPDFEmbeddeFont->setChecked(!FCheckBoxPDFEmbeddeFont->isChecked());
        Getvm()->SetPDFEmbeddedFont(FCheckBoxPDFEmbeddeFont->isChecked());
    }));
    connect(FButton2, &QPushButton::clicked, this, Guarded([this] { Button2Click(); }));
    OnClick(FLabelHeadFootSetting, Guarded([this] { LabelHeadFootSettingClick(); }));
    // Moving the slider and choosing its radio button both apply the slider's zoom.
    connect(FTrackBar, &QSlider::valueChanged, this, Guarded([this] { TrackBarChange(); }));
    OnChecked(FRadioButtonTrackBar, this, Guarded([this] { TrackBarChange(); }));
    // Shared by the radio button and its caption; the caption path needs RadioCheck to show the
    // choice.
    const auto pageWidthClick = Guarded([this] {
        RadioCheck(FRadioButtonPageWidth);
        FPreview->SetZoomMode(TReportZoomMode::PageWidth);
        ZoomLabelUpdate();
    });
    OnChecked(FRadioButtonPageWidth, this, pageWidthClick);
    OnClick(FLabelPageWidth, pageWidthClick);
    const auto wholePageClick = Guarded([this] {
        RadioCheck(FRadioButtonWholePage);
        FPreview->SetZoomMode(TReportZoomMode::WholePage);
        ZoomLabelUpdate();
    });
    OnChecked(FRadioButtonWholePage, this, wholePageClick);
    OnClick(FLabelWholePage, wholePageClick);
    // Closing returns mrCancel, so Open reports false.
    connect(FButton1, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TvGlucosePrintDlg::Retranslate()
{
    setWindowTitle(vTr("Print"));
    FLabelReport->setText(vTr("Report"));
    FButtonPrint->setText(vTr("Print"));
    FButtonPrintPopup->setToolTip(vTr("Printer"));
    FLabel3->setText(vTr("Copy:"));
    FLabelPrinterProperties->setText(vTr("Printer Properties"));
    FButtonExportPopup->setToolTip(vTr("Export kind"));
    FLabelQuality->setText(vTr("Quality:"));
    FLabelPDFEmbeddedFont->setText(vTr("Embedded Font"));
    FLabelPDFEmbeddedFont->setToolTip(vTr("PDF files are always written with their fonts embedded."));
    FCheckBoxPDFEmbeddeFont->setToolTip(FLabelPDFEmbeddedFont->toolTip());
    FLabelReportSetting->setText(vTr("Report Settings"));
    FButton2->setText(vTr("Edit Note"));
    FLabelHeadFootSetting->setText(vTr("Header / Footer Settings"));
    FLabelPrevieSetting->setText(vTr("Preview Settings"));
    FLabelPageWidth->setText(vTr("Page width"));
    FLabelWholePage->setText(vTr("Whole page"));
    FButton1->setText(vTr("Close"));
    FMenuItemSaveAsPDF->setText(vTr("Save as PDF"));
    FMenuItemSaveAsJPG->setText(vTr("Save as JPG"));
    FMenuItemSendToEmailPDF->setText(vTr("Send e-mail (PDF)"));
    FMenuItemSendToEmailJPG->setText(vTr("Send e-mail (JPG)"));
    // The export button shows the checked item's text, so it is set again after the items are
    // renamed. This is skipped while there is no view model.
    if (Getvm())
        PopupMenuSettingsAssign(FPopupMenuExportKind, Getvm()->ExportKind(), FButtonExport);
    // Controls whose caption is a separate label get that label's text afterwards, overriding the
    // generic names.
    AccessibleNamesFromCaptions(this);
    FEditCopy->setAccessibleName(FLabel3->text());
    FTrackBarJpegQuality->setAccessibleName(FLabelQuality->text());
    FCheckBoxPDFEmbeddeFont->setAccessibleName(FLabelPDFEmbeddedFont->text());
    FRadioButtonPageWidth->setAccessibleName(FLabelPageWidth->text());
    FRadioButtonWholePage->setAccessibleName(FLabelWholePage->text());
    FRadioButtonTrackBar->setAccessibleName(vTr("Zoom"));
    FTrackBar->setAccessibleName(vTr("Zoom"));
    FPreview->setAccessibleName(vTr("Report preview"));
}

bool TvGlucosePrintDlg::Open()
{
    // The printers as they are installed now.
    if (!Hooks().Printers)
        TPrinterDlg::LoadPrinters();
    VMList->Get<TvmGlucoseReportDlg>()->SetPrinters(Hooks().Printers ? Hooks().Printers() : std::make_shared<TReportPrinters>());
    // The QPointer turns into null if the dialog is deleted while it is shown, and deleting null
    // does nothing.
    QPointer<TvGlucosePrintDlg> dialog = new TvGlucosePrintDlg();
    if (vMain)
        dialog->resize(vMain->width() - 20, vMain->height() - 20);
    CenterOn(dialog, vMain);
    const int result = dialog->ShowModal();
    delete dialog.data();
    // Only mrOk counts as success; the Close button ends with mrCancel.
    return result == mrOk;
}

// Called after anything that changes what the page shows: the note, the header and footer
// settings, and before every print and export.
void TvGlucosePrintDlg::PrepareReport()
{
    FPage.Prepare();
    FPreview->Refresh();
}

void TvGlucosePrintDlg::InitReportPreview()
{
    // With the kept note cleared, the next note edit starts from the memo's current text.
    FRemark.clear();
    MakePrinterItems();
    RadioCheck(FRadioButtonPageWidth);
    FPreview->SetZoomMode(TReportZoomMode::PageWidth);
    PrepareReport();
    ZoomLabelUpdate();
}

// An item is checked only if its index equals PrinterIdxLastUsed; an index of -1 leaves all
// unchecked. Choosing an item unchecks the others by hand and stores the printer by its text, not
// its index.
void TvGlucosePrintDlg::MakePrinterItems()
{
    FPrinterItems.clear();
    TvmGlucoseReportDlg* vm = Getvm();
    const int checked = vm->PrinterIdxLastUsed();
    for (int i = 0, n = vm->PrinterCnt(); i < n; ++i) {
        auto item = std::make_unique<QAction>(vm->Printers(i));
        item->setData(i);
        item->setCheckable(true);
        item->setChecked(i == checked);
        QAction* raw = item.get();
        connect(raw, &QAction::triggered, this, Guarded([this, raw] {
            for (const auto& other : FPrinterItems)
                other->setChecked(other.get() == raw);
            Getvm()->SetPrinterLastUsed(raw->text());
        }));
        FPopupMenuPrinter->addAction(raw);
        FPrinterItems.push_back(std::move(item));
    }
}

// Separators carry no tag and are skipped. The quality controls are enabled only when the checked
// caption does not contain "pdf" in any letter case: "Save as JPG" enables them, "Send e-mail
// (PDF)" disables them.
void TvGlucosePrintDlg::PopupMenuSettingsAssign(QMenu* AMenu, int ACheckedIdx, QPushButton* AButtonForDisplay)
{
    for (QAction* item : AMenu->actions()) {
        if (item->isSeparator())
            continue;
        const bool checked = item->data().toInt() == ACheckedIdx;
        item->setChecked(checked);
        if (!checked)
            continue;
        const QString caption = QString(item->text()).remove(QLatin1Char('&'));
        SetCaptionShown(AButtonForDisplay, caption);
        const bool jpeg = !caption.toLower().contains(QLatin1String("pdf"));
        FLabelQuality->setEnabled(jpeg);
        FTrackBarJpegQuality->setEnabled(jpeg);
        FLabelJpegQuality->setEnabled(jpeg);
    }
}

// Exactly one panel is visible: the PDF panel for kinds 0 and 2, the JPEG panel for 1 and 3.
void TvGlucosePrintDlg::ExportCtrlUpdate()
{
    FPanelExportJPEG->hide();
    FPanelExportPDF->hide();
    if (PdfKind(Getvm()->ExportKind()))
        FPanelExportPDF->show();
    else
        FPanelExportJPEG->show();
}

// The menu opens under the sender's bottom-left corner, one pixel up so it meets the button's
// edge. popup does not wait for a choice.
void TvGlucosePrintDlg::PopupMenuOpen(QWidget* ASender, QMenu* AMenu)
{
    AMenu->popup(ASender->mapToGlobal(QPoint(0, ASender->height() - 1)));
    update();
}

// Choosing a kind only stores it; the export runs from the Export button. The menu is then set
// from the value the view model reads back.
void TvGlucosePrintDlg::MenuItemSaveAsClick(int ATag)
{
    Getvm()->SetExportKind(ATag);
    ExportCtrlUpdate();
    PopupMenuSettingsAssign(FPopupMenuExportKind, Getvm()->ExportKind(), FButtonExport);
}

void TvGlucosePrintDlg::RadioCheck(QRadioButton* AButton)
{
    // The caller sets the zoom itself; the radios' reactions would only set it again.
    const QSignalBlocker trackBar(FRadioButtonTrackBar), pageWidth(FRadioButtonPageWidth), wholePage(FRadioButtonWholePage);
    AButton->setChecked(true);
}

void TvGlucosePrintDlg::ZoomLabelUpdate()
{
    FLabelPageZoom->setText(Format(QStringLiteral("x %f"), {FPreview->Zoom()}));
}

// Slider value 3 gives zoom 0.6.
void TvGlucosePrintDlg::TrackBarChange()
{
    RadioCheck(FRadioButtonTrackBar);
    FPreview->SetZoom(FTrackBar->value() * 2 / 10.0);
    ZoomLabelUpdate();
}

void TvGlucosePrintDlg::wheelEvent(QWheelEvent* AEvent)
{
    // A standard wheel notch is 120, and each notch scrolls 20 units, with rolling up scrolling
    // up. Integer division makes any delta below 120 scroll nothing.
    const int notches = AEvent->angleDelta().y() / 120;
    FPreview->ScrollBy(-notches * 20);
    AEvent->accept();
}

// A Message hook, when set, takes the place of the message box.
void TvGlucosePrintDlg::ShowMessage(const QString& AText, bool AError)
{
    if (Hooks().Message)
        Hooks().Message(AText, AError);
    else
        ShowBox(AText, AError);
}

void TvGlucosePrintDlg::ButtonPrintClick()
{
    // The scope guard enables the button again on every exit, including the early return and the
    // error path.
    FButtonPrint->setEnabled(false);
    const auto enable = qScopeGuard([this] { FButtonPrint->setEnabled(true); });
    const int copies = FEditCopy->value() > 0 ? FEditCopy->value() : 1;
    TvmGlucoseReportDlg* vm = Getvm();
    vm->PrinterLastUsed();
    IReportPrinters* printers = vm->PrinterList();
    // A missing list or no selected printer means nothing is printed.
    const int idx = printers ? printers->Selected() : -1;
    if (idx < 0) {
        ShowMessage(vTr("No printer is installed."), true);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    const QString name = printers->Name(idx);
    printer.setPrinterName(name);
    printer.setDocName(QStringLiteral("Veltrana DMS Report"));
    // A printer with an output file name writes a PDF to that file instead of paper.
    if (const QString file = printers->OutputFileName(idx); !file.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    }
    // Settings confirmed in the printer properties hold for that printer (after the output
    // format, which starts the page afresh).
    const bool ownLayout = TPrinterDlg::HasDocumentSettings(name);
    TPrinterDlg::ApplyDocumentSettings(printer, name);
    // Only Exception is caught here. After such an error, the preview keeps the page as it was
    // just prepared and is not reset.
    try {
        PrepareReport();
        ReportPrint(FPage, printer, copies, ownLayout);
    } catch (const Exception& e) {
        ShowMessage(Translated(e), true);
        return;
    }
    // After a successful print, the note, the printer menu and the zoom are reset, and the page is
    // built again.
    InitReportPreview();
}

bool TvGlucosePrintDlg::ExportPDF(QString& AFileName, bool ADlgOpen)
{
    TvmGlucoseReportDlg* vm = Getvm();
    // The default name comes from UniqueFileName in the common documents folder. When no dialog is
    // shown, as for mail, this name is used directly.
    AFileName = vm->UniqueFileName(vm->CommonDocumentPath(), QStringLiteral("VeltranaDMS.pdf"));
    if (ADlgOpen) {
        const auto ask = Hooks().SaveName ? Hooks().SaveName : AskSaveName;
        const QString chosen = ask(vm->CommonDocumentPath(), QFileInfo(AFileName).fileName(), PdfFilter(), QStringLiteral(".pdf"));
        if (chosen.isEmpty())
            return false;
        AFileName = chosen;
    }
    // An already prepared page is written as it stands; it is prepared only when needed.
    if (!FPage.Prepared())
        PrepareReport();
    ReportWritePdf(FPage, AFileName, {QStringLiteral("Veltrana DMS Report"), QStringLiteral("Corvelle, Inc"), QDateTime::currentDateTime()});
    // The saved file is opened only when the person chose its name, using the OpenFile hook when
    // one is set.
    if (ADlgOpen)
        (Hooks().OpenFile ? Hooks().OpenFile : [](const QString& AFile) { ShellOpen(AFile); })(AFileName);
    return true;
}

bool TvGlucosePrintDlg::ExportJPEG(QString& AFileName, bool ADlgOpen)
{
    TvmGlucoseReportDlg* vm = Getvm();
    // The quality is never below 10, matching the slider's lower end.
    const int quality = std::max(10, FTrackBarJpegQuality->value());
    AFileName = vm->UniqueFileName(vm->CommonDocumentPath(), QStringLiteral("VeltranaDMS.jpg"));
    if (ADlgOpen) {
        const auto ask = Hooks().SaveName ? Hooks().SaveName : AskSaveName;
        const QString chosen = ask(vm->CommonDocumentPath(), QFileInfo(AFileName).fileName(), JpegFilter(), QStringLiteral(".jpg"));
        if (chosen.isEmpty())
            return false;
        AFileName = chosen;
    }
    if (!FPage.Prepared())
        PrepareReport();
    // Written whole under a temporary name and put in place, replacing a file the person chose.
    ReportWriteJpeg(FPage, AFileName, quality);
    return true;
}

void TvGlucosePrintDlg::ButtonExportClick()
{
    FButtonExport->setEnabled(false);
    const auto enable = qScopeGuard([this] { FButtonExport->setEnabled(true); });
    TvmGlucoseReportDlg* vm = Getvm();
    const int kind = vm->ExportKind();
    // A mail kind skips the save dialog: kind 3, for example, writes a JPEG under the unique name
    // and then passes it to SendEmail.
    const bool mail = MailKind(kind);
    QString file;
    bool exported = false;
    try {
        exported = PdfKind(kind) ? ExportPDF(file, !mail) : ExportJPEG(file, !mail);
    } catch (const Exception& e) {
        ShowMessage(Translated(e), true);
        return;
    }
    // A cancelled save dialog ends the export quietly, without a message or a reset.
    if (!exported)
        return;
    if (mail) {
        TReportMailResult result = TReportMailResult::Failed;
        try {
            result = vm->SendEmail(file);
        } catch (const Exception& e) {
            // The attachment could not be made (a full disk): the report stays where it was saved.
            ShowMessage(Translated(e), true);
            return;
        }
        // A failed sending names the saved file so the report can still be found. "Done" and the
        // reset follow only a plain save or a sent mail.
        switch (result) {
        case TReportMailResult::Sent: break;
        case TReportMailResult::NoMailProgram:
            ShowMessage(vTr("No mail program is set up. The report was saved as %1.").replace(QStringLiteral("%1"), file), true);
            return;
        case TReportMailResult::Failed:
            ShowMessage(vTr("The mail program did not take the report. The report was saved as %1.").replace(QStringLiteral("%1"), file), true);
            return;
        }
    }
    ShowMessage(vTr("Done"), false);
    InitReportPreview();
}

void TvGlucosePrintDlg::Button2Click()
{
    // Without a MemoRemark object there is no note to edit.
    TReportObject* memo = FPage.Find(QStringLiteral("MemoRemark"));
    if (!memo)
        return;
    // The first edit after InitReportPreview starts from the memo's current text.
    if (FRemark.isEmpty())
        FRemark = memo->Text;
    QString text = FRemark;
    const bool ok = Hooks().NoteDialog ? Hooks().NoteDialog(text) : TvGlucoseReportNoteDlg::Open(text, this);
    // Cancelling leaves both the memo and the kept note unchanged.
    if (!ok)
        return;
    FRemark = text;
    memo->Text = text;
    PrepareReport();
}

void TvGlucosePrintDlg::LabelPrinterPropertiesClick() { Getvm()->PrinterDocumentPropertiesDlgOpen(); }

void TvGlucosePrintDlg::LabelHeadFootSettingClick()
{
    // The page is prepared again only when the settings dialog reports true.
    if (Getvm()->HeadFootSettingDlgOpen())
        PrepareReport();
}

void TvGlucosePrintDlg::ReportClickObject(const QString& AName)
{
    // Only the note memo reacts to clicks in the preview.
    if (AName == QLatin1String("MemoRemark"))
        Button2Click();
}

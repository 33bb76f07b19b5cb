/*
 * Builds the modal dialog that exports glucose readings. It has three groups of radio buttons
 * (destination, period and format) above OK and Cancel, fills them from the view model, and writes
 * the choices back to it. The constructor runs in a fixed order: it builds the groups, loads the
 * stored options under FUpdating, connects the signals, and then calls Validate to set whether OK
 * is enabled. FUpdating is the shared guard that lets the code change dates, names and checks
 * without re-entering Validate or DateChanged. OkClick turns the checked buttons' tags into
 * period, format and kind, and asks before replacing an existing file unless the save dialog
 * already confirmed that name.
 */
#include "view/_v.Glucose.ExportDlg.h"

#include "model/_svc.i18n.h"
#include "platform/DateTime.h"
#include "platform/Exception.h"
#include "view/_v.Main.h"
#include "view/mvw.Application.h"
#include "view/mvw.vForm.Helpers.h"
#include "viewmodel/vm.Glucose.ExportDlg.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Name of the dynamic property that holds each radio button's integer tag. CheckedTag reads it
// back, and OkClick, LoadOptions and FormatClick turn it into the view model's period, format and
// kind values.
const char* const kTag = "Tag";

// Radio button owned by AParent with its tag stored under kTag. Radio buttons are auto-exclusive
// among siblings by Qt's default, so each group box holds a single checked choice.
QRadioButton* Radio(QWidget* AParent, const char* AName, int ATag)
{
    auto* button = new QRadioButton(AParent);
    button->setObjectName(QString::fromLatin1(AName));
    button->setProperty(kTag, ATag);
    return button;
}

QGroupBox* Group(QWidget* AParent, const char* AName)
{
    auto* group = new QGroupBox(AParent);
    group->setObjectName(QString::fromLatin1(AName));
    return group;
}

// Event filter installed on a date picker's calendar. It is parented to the calendar's table view,
// so it is freed together with that view.
class TCalendarRows : public QObject
{
public:
    explicit TCalendarRows(QTableView* AView) : QObject(AView), FView(AView) {}

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        // Queued so that Grow runs after the Show event has been handled, when the popup's
        // viewport has its shown height.
        if (AEvent->type() == QEvent::Show)
            QMetaObject::invokeMethod(this, [this] { Grow(); }, Qt::QueuedConnection);
        return QObject::eventFilter(AWatched, AEvent);
    }

private:
    // Grows the popup and never shrinks it.
    void Grow()
    {
        const int rows = FView->model()->rowCount();
        // Needed height is the row count times the minimum row height that DatePicker set to one
        // font line. For example, 7 rows of 16 px need 112 px, so a 100 px viewport lacks 12 px
        // and the popup window grows by 12.
        const int lacking = rows * FView->verticalHeader()->minimumSectionSize() - FView->viewport()->height();
        if (lacking > 0) {
            QWidget* popup = FView->window();
            popup->resize(popup->width(), popup->height() + lacking);
        }
    }

    QTableView* FView;
};

// Date editor with a drop-down calendar. If the calendar's inner table is not found under that
// object name, the height adjustment is skipped and the stock calendar stays.
QDateEdit* DatePicker(QWidget* AParent, const char* AName)
{
    auto* picker = new QDateEdit(AParent);
    picker->setObjectName(QString::fromLatin1(AName));
    picker->setCalendarPopup(true);
    picker->setMinimumWidth(130);
    // The calendar asks for less height than its rows take, which cut the sixth week: once it has
    // dropped down, its window grows by what the rows lack.
    QCalendarWidget* calendar = picker->calendarWidget();
    if (auto* view = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"))) {
        // This minimum row height is the per-row height that Grow multiplies by the row count.
        view->verticalHeader()->setMinimumSectionSize(view->fontMetrics().height());
        calendar->installEventFilter(new TCalendarRows(view));
    }
    return picker;
}

// The program's date format ("yyyy/mm/dd" with the language's separator) in Qt's letters.
QString QtDateFormat(const QString& AFmt)
{
    // An empty program format falls back to ISO order. Otherwise only 'm' is changed, so
    // "yyyy/mm/dd" becomes "yyyy/MM/dd", because to Qt a lowercase "mm" means minutes.
    if (AFmt.isEmpty())
        return QStringLiteral("yyyy-MM-dd");
    QString fmt = AFmt;
    return fmt.replace(QLatin1Char('m'), QLatin1Char('M'));
}

QDate ToQDate(TDateTime AValue) { return ToQDateTime(AValue).date(); }
// Both ends of a custom period are stored at midnight of their day.
TDateTime FromQDate(const QDate& AValue) { return FromQDateTime(QDateTime(AValue, QTime(0, 0))); }

// True when the file name has any suffix after a dot: "a.xls" gives true and "a" gives false. A
// dot only in a folder name does not count.
bool HasExtension(const QString& AName) { return !QFileInfo(AName).suffix().isEmpty(); }

// Extension with its leading dot for the chosen format: CSV when true, otherwise Excel's .xls.
QString FmtExt(bool ACsv) { return ACsv ? QStringLiteral(".csv") : QStringLiteral(".xls"); }

} // namespace

// Default replace question. No is the default button, so pressing Enter keeps the existing file,
// and only Yes returns true.
std::function<bool(QWidget*, const QString&)> TvGlucoseExportDlg::AskReplace = [](QWidget* AParent, const QString& AName) {
    return QMessageBox::question(AParent, vTr("Export glucose data"),
                                 vTr("%1 already exists.\nDo you want to replace it?").arg(QDir::toNativeSeparators(AName)),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
};

std::function<void(QWidget*, const QString&)> TvGlucoseExportDlg::ShowError = [](QWidget* AParent, const QString& AText) {
    QMessageBox::critical(AParent, vTr("Export glucose data"), AText);
};

// AFilterIndex counts from 1: 1 selects the Excel filter and 2 the CSV filter, matching
// FFilterIndex. Any other index gives an empty filter name from value(), which selects no filter.
std::function<QString(QWidget*, const QString&, const QString&, int)> TvGlucoseExportDlg::ChooseFile =
    [](QWidget* AParent, const QString& AFolder, const QString& AName, int AFilterIndex) {
        QFileDialog dialog(AParent);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDirectory(AFolder);
        const QStringList filters = {vTr("Excel File Format") + QStringLiteral("(*.xls)"),
                                     vTr("CSV File Format") + QStringLiteral("(*.csv)")};
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.value(AFilterIndex - 1));
        // With the suffix given here the dialog's own overwrite question covers the final name.
        dialog.setDefaultSuffix(AFilterIndex == 2 ? QStringLiteral("csv") : QStringLiteral("xls"));
        dialog.selectFile(AName);
        // A cancelled dialog or an empty selection returns an empty string, which OutputClick
        // treats as "leave the name as it is".
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };

TvGlucoseExportDlg::TvGlucoseExportDlg(QWidget* AOwner)
    : TvDlg(AOwner, QString::fromLatin1(staticMetaObject.className()))
{
    setObjectName(QStringLiteral("vGlucoseExportDlg"));
    // Fixed-size dialog; Retranslate sets the actual fixed size from the layout.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    BuildOutputFileGroup();
    BuildDataSelectionGroup();
    BuildOutputFmtGroup();
    BuildButtons();

    // Each opening starts with saving to a file; the destination is not a stored choice.
    FButtonSaveToFile->setChecked(true);
    // Sending by email is offered only when the view model reports it is available.
    FButtonSendToEmail->setEnabled(Getvm()->OutlookExists());

    // Retranslate touches every widget the Build calls created, so it is registered only after all
    // of them exist.
    FollowLanguage(this, [this] { Retranslate(); });

    // The count lets the dialog breathe on a long list, now and then rather than every reading.
    Bind(&TvmGlucoseExportDlg::OnCustomCnt, &TvmGlucoseExportDlg::SetOnCustomCnt,
         std::function<void(bool, int)>([](bool, int APos) {
             // The mask picks every 1024th position (0, 1024, 2048 and so on). User input is
             // excluded, so no click can reach the dialog in the middle of an export.
             if ((APos & 0x3FF) == 0)
                 QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
         }));

    // Options are loaded before the signals are connected, so loading triggers no handler.
    // Validate then runs once to set OK's initial state.
    LoadOptions();
    ConnectSignals();
    Validate();
}

// Destination group: save to file (tag 0), with the name field and browse button indented below
// it, and send by email (tag 1). OkClick passes these tags to TExportKindHelper.
void TvGlucoseExportDlg::BuildOutputFileGroup()
{
    FGroupBoxOutputFile = Group(this, "GroupBoxOutputFile");
    FButtonSaveToFile = Radio(FGroupBoxOutputFile, "ButtonSaveToFile", 0);
    FEditOutput = new QLineEdit(FGroupBoxOutputFile);
    FEditOutput->setObjectName(QStringLiteral("EditOutput"));
    FButtonOutput = new QPushButton(QStringLiteral("..."), FGroupBoxOutputFile);
    FButtonOutput->setObjectName(QStringLiteral("ButtonOutput"));
    // Browse button is at least 36 px wide, or wider if the style asks for more.
    FButtonOutput->setFixedWidth(std::max(36, FButtonOutput->sizeHint().width()));
    FButtonSendToEmail = Radio(FGroupBoxOutputFile, "ButtonSendToEmail", 1);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(FEditOutput, 1);
    fileRow->addWidget(FButtonOutput);
    auto* outputFile = new QVBoxLayout(FGroupBoxOutputFile);
    outputFile->addWidget(FButtonSaveToFile);
    auto* indent = new QHBoxLayout;
    indent->addSpacing(20);
    indent->addLayout(fileRow, 1);
    outputFile->addLayout(indent);
    outputFile->addWidget(FButtonSendToEmail);
}

// Period group with tags 0, 1 and 2 for graph, complete and custom. DataSelectionBtnCaptions and
// UpdateCaptions index their captions in the same order.
void TvGlucoseExportDlg::BuildDataSelectionGroup()
{
    FGroupBoxDataSelection = Group(this, "GroupBoxDataSelection");
    FButtonGraph = Radio(FGroupBoxDataSelection, "ButtonGraph", 0);
    FButtonComplete = Radio(FGroupBoxDataSelection, "ButtonComplete", 1);
    FButtonCustom = Radio(FGroupBoxDataSelection, "ButtonCustom", 2);
    FDatePickerBegin = DatePicker(FGroupBoxDataSelection, "DatePickerBegin");
    FLabel4 = new QLabel(QStringLiteral("~"), FGroupBoxDataSelection);
    FLabel4->setObjectName(QStringLiteral("Label4"));
    FDatePickerEnd = DatePicker(FGroupBoxDataSelection, "DatePickerEnd");
    auto* pickers = new QHBoxLayout;
    pickers->addSpacing(20);
    pickers->addWidget(FDatePickerBegin);
    pickers->addWidget(FLabel4);
    pickers->addWidget(FDatePickerEnd);
    pickers->addStretch(1);
    auto* selection = new QVBoxLayout(FGroupBoxDataSelection);
    selection->addWidget(FButtonGraph);
    selection->addWidget(FButtonComplete);
    selection->addWidget(FButtonCustom);
    selection->addLayout(pickers);
}

// Format group with tag 0 for Excel and tag 1 for CSV; FFilterIndex is derived from these as tag +
// 1. These captions are never translated, so Retranslate leaves them alone.
void TvGlucoseExportDlg::BuildOutputFmtGroup()
{
    FGroupBoxOutputFmt = Group(this, "GroupBoxOutputFmt");
    FButtonExcel = Radio(FGroupBoxOutputFmt, "ButtonExcel", 0);
    FButtonCsv = Radio(FGroupBoxOutputFmt, "ButtonCsv", 1);
    FButtonExcel->setText(QStringLiteral("Excel"));
    FButtonCsv->setText(QStringLiteral("CSV"));
    auto* formats = new QHBoxLayout(FGroupBoxOutputFmt);
    formats->addWidget(FButtonExcel);
    formats->addSpacing(24);
    formats->addWidget(FButtonCsv);
    formats->addStretch(1);
}

// OK and Cancel, and the form's column of groups above them.
void TvGlucoseExportDlg::BuildButtons()
{
    // OK starts disabled and is enabled by Validate once there is a name and both a period and a
    // format are checked.
    const TOkCancelRow buttons = OkCancelRowCreate(this, TEnterButton::Ok, Guarded([this] { OkClick(); }));
    FButtonOk = buttons.Ok;
    FButtonOk->setEnabled(false);
    FButtonCancel = buttons.Cancel;

    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(14, 12, 14, 12);
    form->addWidget(FGroupBoxOutputFile);
    form->addWidget(FGroupBoxDataSelection);
    form->addWidget(FGroupBoxOutputFmt);
    form->addStretch(1);
    form->addLayout(buttons.Layout);
}

// The stored choices and the readings' dates, without the changes they would cause.
void TvGlucoseExportDlg::LoadOptions()
{
    TvmGlucoseExportDlg* vm = Getvm();
    // FUpdating is held for the whole load, so any handler that fires during it returns at once.
    FUpdating = true;
    const QString display = QtDateFormat(vm->DateFmt());
    const TPeriod complete = vm->CompletePeriod();
    // With no readings, both pickers are limited to today, so a custom period can only be today.
    const bool readings = vm->Count() > 0;
    const QDate first = readings ? ToQDate(complete.Min) : QDate::currentDate();
    const QDate last = readings ? ToQDate(complete.Max) : QDate::currentDate();
    for (QDateEdit* picker : {FDatePickerBegin, FDatePickerEnd}) {
        picker->setDisplayFormat(display);
        // Both pickers share the span of the readings, so a custom period cannot reach outside the
        // data.
        picker->setDateRange(first, last);
    }
    FDatePickerBegin->setDate(first);
    FDatePickerEnd->setDate(last);
    (TOutputFmtHelper::ToInteger(vm->OutputFmt()) == 1 ? FButtonCsv : FButtonExcel)->setChecked(true);
    // Filter index is the format's integer plus one (Excel 0 gives 1, CSV 1 gives 2), as
    // ChooseFile expects.
    FFilterIndex = TOutputFmtHelper::ToInteger(vm->OutputFmt()) + 1;
    // If the stored kind matches none of the cases, no period button is checked and Validate keeps
    // OK disabled.
    switch (vm->ExportKind()) {
    case TExportPeriod::epGraph: FButtonGraph->setChecked(true); break;
    case TExportPeriod::epComplete: FButtonComplete->setChecked(true); break;
    case TExportPeriod::epCustom: FButtonCustom->setChecked(true); break;
    }
    // The proposed name is kept in FProposed, so FormatClick can tell whether the person has since
    // edited it.
    FProposed = vm->ExportFileName();
    FEditOutput->setText(FProposed);
    FUpdating = false;
}

void TvGlucoseExportDlg::ConnectSignals()
{
    // Each period change revalidates, which also stores the custom period while custom is checked.
    for (QRadioButton* b : {FButtonGraph, FButtonComplete, FButtonCustom})
        OnChecked(b, this, [this] { Validate(); });
    OnChecked(FButtonExcel, this, [this] { FormatClick(FButtonExcel); });
    OnChecked(FButtonCsv, this, [this] { FormatClick(FButtonCsv); });
    OnChecked(FButtonSaveToFile, this, [this] { DestinationClick(); });
    OnChecked(FButtonSendToEmail, this, [this] { DestinationClick(); });
    // Changing either date by hand selects the custom period, through DateChanged.
    connect(FDatePickerBegin, &QDateEdit::dateChanged, this, Guarded([this] { DateChanged(); }));
    connect(FDatePickerEnd, &QDateEdit::dateChanged, this, Guarded([this] { DateChanged(); }));
    // Every change of the name counts, typing included: an emptied name must not stay acceptable.
    connect(FEditOutput, &QLineEdit::textChanged, this, [this] { Validate(); });
    connect(FButtonOutput, &QPushButton::clicked, this, Guarded([this] { OutputClick(); }));
}

void TvGlucoseExportDlg::Retranslate()
{
    setWindowTitle(vTr("Export glucose data"));
    FGroupBoxOutputFile->setTitle(vTr("Output File"));
    FButtonSaveToFile->setText(vTr("Save to File"));
    FButtonSendToEmail->setText(vTr("Send an Email"));
    FGroupBoxDataSelection->setTitle(vTr("Data Selection"));
    FGroupBoxOutputFmt->setTitle(vTr("Output Format"));
    FButtonOk->setText(vTr("OK"));
    FButtonCancel->setText(vTr("Cancel"));
    // Base texts of the period captions in tag order. UpdateCaptions and Validate read them by
    // index 0 to 2, and value() gives an empty base if the list is shorter.
    DataSelectionBtnCaptions = QStringList{vTr("Graph Period"), vTr("Complete Period"), vTr("Custome Period")};
    UpdateCaptions();
    // The calendars name their months and weekdays in the interface language.
    const QLocale locale = i18n ? QLocale(i18n->Localizer().Culture()) : QLocale();
    for (QDateEdit* picker : {FDatePickerBegin, FDatePickerEnd}) {
        picker->setLocale(locale);
        picker->calendarWidget()->setLocale(locale);
    }
    AccessibleNamesFromCaptions(this);
    // A longer translation widens the form rather than being cut; measured under the style.
    ensurePolished();
    // The size never goes below 612×404. For example, a layout hint of 700×380 gives a fixed size
    // of 700×404.
    setFixedSize(layout()->totalSizeHint().expandedTo(QSize(612, 404)));
}

void TvGlucoseExportDlg::UpdateCaptions()
{
    const TvmGlucoseExportDlg* vm = Getvm();
    // Each caption is the view model's combination of the base text, the reading count and the
    // period for that choice.
    SetCaptionShown(FButtonGraph, vm->PeriodCaption(DataSelectionBtnCaptions.value(0), vm->GraphCnt(), vm->GraphPeriod()));
    SetCaptionShown(FButtonComplete, vm->PeriodCaption(DataSelectionBtnCaptions.value(1), vm->CompleteCnt(), vm->CompletePeriod()));
    SetCaptionShown(FButtonCustom, vm->PeriodCaption(DataSelectionBtnCaptions.value(2), vm->CustomCnt(), vm->CustomPeriod()));
}

int TvGlucoseExportDlg::CheckedTag(QGroupBox* AGroup)
{
    // findChildren searches nested children as well. The first checked button's tag is returned,
    // or -1 when none is checked.
    for (QRadioButton* b : AGroup->findChildren<QRadioButton*>())
        if (b->isChecked())
            return b->property(kTag).toInt();
    return -1;
}

void TvGlucoseExportDlg::Validate()
{
    // Skipped while the code changes widgets itself; those callers run Validate once they have
    // cleared FUpdating.
    if (FUpdating)
        return;
    TvmGlucoseExportDlg* vm = Getvm();
    if (FButtonCustom->isChecked()) {
        // A reversed range is swapped: a begin of the 10th and an end of the 3rd become the 3rd
        // and the 10th. FUpdating keeps the two setDate calls from coming back in through
        // DateChanged.
        if (FDatePickerBegin->date() > FDatePickerEnd->date()) {
            FUpdating = true;
            const QDate begin = FDatePickerBegin->date();
            FDatePickerBegin->setDate(FDatePickerEnd->date());
            FDatePickerEnd->setDate(begin);
            FUpdating = false;
        }
        // The custom period reaches the view model only while custom is checked, and its caption
        // is refreshed with the new count.
        vm->SetCustomPeriod(TPeriod(FromQDate(FDatePickerBegin->date()), FromQDate(FDatePickerEnd->date())));
        SetCaptionShown(FButtonCustom, vm->PeriodCaption(DataSelectionBtnCaptions.value(2), vm->CustomCnt(), vm->CustomPeriod()));
    }
    // OK also needs a non-empty name when sending by email, even though the name field is disabled
    // then.
    FButtonOk->setEnabled(!FEditOutput->text().isEmpty() && CheckedTag(FGroupBoxDataSelection) >= 0
                          && CheckedTag(FGroupBoxOutputFmt) >= 0);
}

void TvGlucoseExportDlg::DateChanged()
{
    // Ignored while dates are set by code (loading or swapping); a date chosen by the person
    // switches the period to custom.
    if (FUpdating)
        return;
    FButtonCustom->setChecked(true);
    Validate();
}

void TvGlucoseExportDlg::FormatClick(QRadioButton* AButton)
{
    const bool csv = AButton == FButtonCsv;
    // Tag 0 or 1 gives filter index 1 or 2.
    FFilterIndex = AButton->property(kTag).toInt() + 1;
    const QString name = FEditOutput->text();
    // FUpdating stops the name change from validating part way through; Validate runs once at the
    // end.
    FUpdating = true;
    // A name the person has not touched is replaced by a fresh proposal for the new format.
    if (!FProposed.isEmpty() && name == FProposed) {
        // Still the proposed name: propose afresh, so the new extension cannot land on a file
        // that exists already.
        FProposed = TvmGlucoseExportDlg::ProposedFileName(TOutputFmtHelper::Create(FFilterIndex - 1));
        FEditOutput->setText(FProposed);
    } else if (HasExtension(name)) {
        const QFileInfo info(name);
        const QString stem = name.left(name.size() - info.suffix().size() - 1);
        FEditOutput->setText(stem + FmtExt(csv));
    }
    FUpdating = false;
    Validate();
}

void TvGlucoseExportDlg::DestinationClick()
{
    const bool toFile = FButtonSaveToFile->isChecked();
    // The name field and browse button can be used only when saving to a file. Their text stays,
    // so OK's check for a name still applies.
    FEditOutput->setEnabled(toFile);
    FButtonOutput->setEnabled(toFile);
}

void TvGlucoseExportDlg::OutputClick()
{
    const QFileInfo current(FEditOutput->text());
    // The dialog opens in the current name's folder with its complete base name, so "a.b.xls" is
    // offered as "a.b". A relative name resolves against the working folder, and without a
    // ChooseFile hook nothing happens.
    QString name = ChooseFile ? ChooseFile(this, current.absolutePath(), current.completeBaseName(), FFilterIndex) : QString();
    if (name.isEmpty())
        return;
    // A name chosen without an extension gets the checked format's extension.
    if (!HasExtension(name))
        name += FmtExt(FButtonCsv->isChecked());
    // FConfirmed marks this name as already approved in the save dialog, so OkClick does not ask
    // again. Clearing FProposed makes a later format change only swap the extension.
    FConfirmed = name;
    FProposed.clear();
    FEditOutput->setText(name);
    Validate();
}

void TvGlucoseExportDlg::OkClick()
{
    // The whole dialog is disabled during the export and re-enabled on each early return and on
    // failure.
    setEnabled(false);
    TvmGlucoseExportDlg* vm = Getvm();
    const TExportPeriod period = TExportPeriodHelper::Create(CheckedTag(FGroupBoxDataSelection));
    const TOutputFmt fmt = TOutputFmtHelper::Create(CheckedTag(FGroupBoxOutputFmt));
    const int kindTag = CheckedTag(FGroupBoxOutputFile);
    // If no destination is checked, tag 0 (save to file) is used.
    const TExportKind kind = TExportKindHelper::Create(kindTag < 0 ? 0 : kindTag);
    if (kind == TExportKind::ekFile) {
        const QString name = FEditOutput->text();
        // Asks only when the file exists and the name differs from the one confirmed in the save
        // dialog. A missing AskReplace hook counts as No and cancels.
        if (name != FConfirmed && QFileInfo::exists(name) && !(AskReplace && AskReplace(this, name))) {
            setEnabled(true);
            return;
        }
        vm->SetExportFileName(name);
    }
    try {
        // Failures of the program's Exception type are shown with their message template
        // translated; any other exception leaves this method.
        vm->Export(kind, period, fmt);
    } catch (const Exception& e) {
        setEnabled(true);
        if (ShowError)
            ShowError(this, e.Message([](const QString& ATemplate) { return vTr(ATemplate.toUtf8().constData()); }));
        return;
    }
    // mrOk is the result that Open checks for.
    done(mrOk);
}

bool TvGlucoseExportDlg::Open()
{
    // The QPointer lets the later delete cope with the dialog having been freed while it was
    // shown; deleting the resulting null does nothing.
    QPointer<TvGlucoseExportDlg> dialog = new TvGlucoseExportDlg();
    CenterOn(dialog, vMain);
    const int result = dialog->ShowModal();
    delete dialog.data();
    return result == mrOk;
}

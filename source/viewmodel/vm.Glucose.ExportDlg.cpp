/*
 * The export dialog's view model. When the open message arrives it takes the readings, the chart
 * period and the chart count from the registered analyser, resets the custom period to the whole
 * list, runs the dialog through OnOpen and answers whether an export finished. Export sends each
 * request to one of three paths: SaveToCsv, SaveToExcel, or SendEmail, which writes into a
 * temporary folder. The two Save methods hand a row source built on EachRow to the format builder
 * and write the bytes with WriteFile. FFileName is shared by all paths, and FExported and
 * FExportKind carry the outcome of Export back to the open handler.
 */
#include "viewmodel/vm.Glucose.ExportDlg.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.i18n.h"
#include "model/m.i18n.Common.h"
#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"
#include "platform/SaveFile.h"
#include "platform/mUtils.Desktop.h"
#include "viewmodel/vm.Glucose.Analyser.h"
#include "viewmodel/vm.Glucose.ExportDlg.Csv.h"
#include "viewmodel/vm.Glucose.ExportDlg.Excel.h"

#include <QDateTime>
#include <QHash>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Without the i18n service the untranslated text is used, so messages still read when no
// localisation is loaded.
QString Tr(const char* AText)
{
    const QString text = QString::fromUtf8(AText);
    return i18n ? i18n->Localizer().Translate(text) : text;
}

TFormatSettings Settings() { return i18n ? i18n->FmtSettings() : ProcessFormatSettings(); }

// An empty format gives the full date-time text. That is the case whenever i18n is absent, because
// DateFmt then returns an empty string.
QString FormatOrFull(const QString& AFormat, TDateTime AValue, const TFormatSettings& ASettings)
{
    return AFormat.isEmpty() ? DateTimeToStr(AValue, ASettings) : FormatDateTime(AFormat, AValue, ASettings);
}

// A period whose Min and Max are both zero counts as no period at all. Callers test this before
// using Contain or showing dates.
bool Cleared(const TPeriod& APeriod) { return APeriod.Min == 0 && APeriod.Max == 0; }
} // namespace

TvmGlucoseExportDlg::TvmGlucoseExportDlg()
{
    FOnMail = [](const QString& AFileName) {
        return OutlookMailChecked(QStringLiteral("Veltrana DMS Export Data"), QStringLiteral("Sent from Veltrana DMS"), AFileName);
    };
    // The order matters: TakeReadings must run before CompletePeriod and CompleteCnt, which read
    // FGlucose. FExported is reset so an earlier dialog's export is not reported again.
    FSubscriptions.On(enGlucoseExportDlgOpen, [this](const TGlucoseExportInfo& info) {
        FOutputFmt = info.OutputFmt;
        // Any PeriodType other than 0 or 1 keeps the previous preselection, which starts as
        // epGraph.
        if (info.PeriodType == 0)
            FExportPeriod = TExportPeriod::epComplete;
        else if (info.PeriodType == 1)
            FExportPeriod = TExportPeriod::epGraph;
        TakeReadings();
        FCustomPeriod = CompletePeriod();
        FCustomCnt = CompleteCnt();
        FFileName.clear();
        FExported = false;
        // With no OnOpen set, the handler answers false and nothing is exported.
        const bool ok = FOnOpen ? FOnOpen() : false;
        MsgRouter->Notify(enGlucoseReportDlgEnd);
        // Only a file that was written is offered; a failed write has been reported already.
        if (ok && FExported && FExportKind == TExportKind::ekFile)
            MsgRouter->Notify(enFileWorkCompleteDlgOpen, FFileName);
        return ok && FExported;
    });
}

// Without a registered analyser there are no readings: Count is 0, the graph period is a default
// TPeriod and the graph count is 0.
void TvmGlucoseExportDlg::TakeReadings()
{
    const TvmGlucoseAnalyser* analyser = Registered<TvmGlucoseAnalyser>();
    FGlucose = analyser ? analyser->Glucoses() : nullptr;
    FGraphPeriod = analyser ? analyser->Period() : TPeriod();
    FGraphCnt = analyser ? analyser->LogAnalysis().TotalCnt() : 0;
}

QString TvmGlucoseExportDlg::DateFmt() const { return i18n ? i18n->DateFmt() : QString(); }

// Takes the calendar days of the first and last readings in list order. An empty list gives a
// default TPeriod.
TPeriod TvmGlucoseExportDlg::CompletePeriod() const
{
    if (Count() == 0)
        return TPeriod();
    return TPeriod(DateOf(FGlucose->GetDateTime(0)), DateOf(FGlucose->GetDateTime(Count() - 1)));
}

// The count starts again from zero. The callback first gets (true, total) and then (false, i + 1)
// only for readings inside the period. For example, 100 readings with matches at indexes 4 and 9
// give (true, 100), (false, 5), (false, 10).
void TvmGlucoseExportDlg::SetCustomPeriod(const TPeriod& AValue)
{
    FCustomCnt = 0;
    FCustomPeriod = AValue;
    const int count = Count();
    if (FOnCustomCnt)
        FOnCustomCnt(true, count);
    for (int i = 0; i < count; ++i)
        if (FCustomPeriod.Contain(FGlucose->GetDateTime(i))) {
            ++FCustomCnt;
            if (FOnCustomCnt)
                FOnCustomCnt(false, i + 1);
        }
}

// Replaces whatever target was held, including a name the user chose earlier.
QString TvmGlucoseExportDlg::ExportFileName()
{
    FFileName = ProposedFileName(FOutputFmt);
    return FFileName;
}

QString TvmGlucoseExportDlg::ProposedFileName(TOutputFmt AFmt)
{
    return UniqueFileName(SpecialFolderPath(CSIDL_PERSONAL), OutputFmtFileExt(QStringLiteral("VeltranaDMS"), AFmt));
}

bool TvmGlucoseExportDlg::OutlookExists() const { return ProgIDExists(QStringLiteral("Outlook.Application")); }

QString TvmGlucoseExportDlg::PeriodDateStr(TDateTime ADate) const
{
    return FormatOrFull(DateFmt(), ADate, Settings());
}

// When there are no readings or the period is cleared, both date slots are empty. For example,
// caption "Graph" with count 0 gives "Graph (0,  ~ )".
QString TvmGlucoseExportDlg::PeriodCaption(const QString& ACaption, int ACount, const TPeriod& APeriod) const
{
    const bool none = Cleared(APeriod) || Count() == 0;
    return QStringLiteral("%1 (%2, %3 ~ %4)")
        .arg(ACaption, QString::number(ACount), none ? QString() : PeriodDateStr(APeriod.Min),
             none ? QString() : PeriodDateStr(APeriod.Max));
}

// A cleared graph period selects nothing instead of being passed to Contain. An enum value outside
// the switch also selects nothing.
bool TvmGlucoseExportDlg::Selected(TExportPeriod APeriod, TDateTime ADateTime) const
{
    switch (APeriod) {
    case TExportPeriod::epGraph: return !Cleared(FGraphPeriod) && FGraphPeriod.Contain(ADateTime);
    case TExportPeriod::epCustom: return FCustomPeriod.Contain(ADateTime);
    case TExportPeriod::epComplete: return true;
    }
    return false;
}

// The progress total is every reading, not only the selected ones, so the reported position jumps
// over readings the period leaves out.
void TvmGlucoseExportDlg::EachRow(TExportPeriod APeriod, const TExportRowSink& ASink) const
{
    const int count = Count();
    if (FOnSaveProgress)
        FOnSaveProgress(true, count);
    const TFormatSettings settings = Settings();
    // An empty format is the full date-time text, as FormatOrFull has it.
    const TDateTimeFormatter dateFmt(i18n ? i18n->DateFmt() : QString(), settings);
    const TDateTimeFormatter timeFmt(i18n ? i18n->TimeFmt() : QString(), settings);
    // The analyser is looked up again here, so values are converted by whichever analyser is
    // registered at export time.
    const TvmGlucoseAnalyser* analyser = Registered<TvmGlucoseAnalyser>();
    // Events and values repeat: each text is made once.
    QHash<int, QString> events;
    QHash<int, QString> values;
    // Finds the text for a key, or makes it once and stores it. The returned QString is shared
    // with the cache by Qt's implicit sharing.
    const auto cached = [](QHash<int, QString>& ACache, int AKey, const auto& AMake) {
        auto it = ACache.constFind(AKey);
        if (it == ACache.cend())
            it = ACache.insert(AKey, AMake());
        return it.value();
    };
    // One row's texts, made again for each reading: a list of every row's texts would be tens of
    // thousands of small allocations, made and freed again for each export.
    TExportRow row;
    row.Date.reserve(24);
    row.Time.reserve(24);
    for (int i = 0; i < count; ++i) {
        const TDateTime at = FGlucose->GetDateTime(i);
        if (!Selected(APeriod, at))
            continue;
        const int value = FGlucose->GetValue(i);
        const int event = FGlucose->GetEvent(i);
        const TDateTimeFormatter::TParts parts = TDateTimeFormatter::Parts(at);
        row.Date.truncate(0);
        row.Time.truncate(0);
        dateFmt.Append(row.Date, parts);
        timeFmt.Append(row.Time, parts);
        // Without i18n the event text is empty. Without an analyser the value text is the plain
        // number.
        row.Event = cached(events, event, [&] { return i18n ? i18n->GlucoseEventStr(event) : QString(); });
        row.Value = cached(values, value, [&] { return analyser ? analyser->CvrtValueStr(value) : QString::number(value); });
        // The same row object is overwritten for the next reading, so a sink must copy any text it
        // keeps.
        ASink(row);
        if (FOnSaveProgress)
            FOnSaveProgress(false, i + 1);
    }
}

// The checks run in order: a blank name, then creating the parent folder, then a target that is a
// folder. Each failure throws a translated Exception with native separators.
void TvmGlucoseExportDlg::WriteFile(const QString& AFileName, const QByteArray& ABytes)
{
    if (AFileName.trimmed().isEmpty())
        throw Exception(Tr("No file name was given."));
    const QFileInfo target(AFileName);
    const QString folder = target.absolutePath();
    if (!QDir().mkpath(folder))
        throw Exception(Tr("The folder %1 cannot be created.").arg(QDir::toNativeSeparators(folder)));
    if (target.isDir())
        throw Exception(Tr("%1 is a folder.").arg(QDir::toNativeSeparators(AFileName)));
    // Written beside the target and put in its place only when every byte reached the disk.
    QString reason;
    if (!WriteWholeFile(AFileName, ABytes, reason))
        throw Exception(Tr("The file %1 could not be written: %2").arg(QDir::toNativeSeparators(AFileName), reason));
}

void TvmGlucoseExportDlg::SaveToCsv(TExportPeriod AKind, const QString& AFileName)
{
    // Without i18n a fixed fallback locale id picks the code page.
    const int lcid = i18n ? TI18nCodeHelper::ToLCID(i18n->Code()) : 1033;
    // The lambda captures by reference. That is enough because CsvDocument calls it before this
    // method returns.
    const TExportRowSource rows = [&](const TExportRowSink& ASink) { EachRow(AKind, ASink); };
    WriteFile(AFileName, CsvDocument(rows, Count(), AnsiCodePageOf(lcid)));
    // The target is updated only after the write succeeded. A throw leaves the previous FFileName
    // in place.
    FFileName = AFileName;
}

void TvmGlucoseExportDlg::SaveToExcel(TExportPeriod AKind, const QString& AFileName)
{
    const TExportRowSource rows = [&](const TExportRowSink& ASink) { EachRow(AKind, ASink); };
    // Both time stamps are local time, so XmlDateTime writes them with the local offset.
    const QDateTime created = QDateTime::currentDateTime();
    const QDateTime saved = QDateTime::currentDateTime();
    WriteFile(AFileName, ExcelDocument(rows, Count(), created, saved));
    FFileName = AFileName;
}

// The file takes the fixed proposed name without a uniqueness check, which is possible because the
// folder is new.
void TvmGlucoseExportDlg::SendEmail(TExportPeriod APeriod, TOutputFmt AOutputFmt)
{
    // A private folder: a shared documents folder may hold a person's own export of that name.
    QTemporaryDir folder;
    if (!folder.isValid())
        throw Exception(Tr("The folder %1 cannot be created.").arg(QDir::toNativeSeparators(folder.path())));
    const QString file = folder.filePath(OutputFmtFileExt(QStringLiteral("VeltranaDMS"), AOutputFmt));
    // SaveToCsv and SaveToExcel set FFileName on success. It is restored so a mail export does not
    // replace the file target.
    const QString previous = FFileName;
    if (AOutputFmt == TOutputFmt::ofCsv)
        SaveToCsv(APeriod, file);
    else
        SaveToExcel(APeriod, file);
    FFileName = previous;
    // The hand-over copies the file, so the folder may go with this scope.
    switch (FOnMail ? FOnMail(file) : TMailHandOver::NoMailProgram) {
    case TMailHandOver::Ok: return;
    case TMailHandOver::NoMailProgram: throw Exception(Tr("No mail program is set up."));
    case TMailHandOver::Failed: break;
    }
    throw Exception(Tr("The mail program did not take the export."));
}

// FExported turns true only if the chosen path returned without throwing. File exports write to
// FFileName, and an empty name throws "No file name was given.".
void TvmGlucoseExportDlg::Export(TExportKind AKind, TExportPeriod APeriod, TOutputFmt AOutputFmt)
{
    FExportKind = AKind;
    FExported = false;
    if (AKind == TExportKind::ekEmail) {
        SendEmail(APeriod, AOutputFmt);
    } else if (AOutputFmt == TOutputFmt::ofCsv) {
        SaveToCsv(APeriod, FFileName);
    } else {
        SaveToExcel(APeriod, FFileName);
    }
    FExported = true;
}

/*
 * View model of the report dialog: it chooses the printer, keeps the export settings, supplies the
 * patient, device, statistics and chart texts of the report page, and hands the finished file to
 * mail. enGlucoseReportDlgBegin binds the chart-export, analyser and chart view models.
 * enGlucoseReportDlgOpen loads the header and footer bands and shows the dialog, and
 * enGlucoseFromDevice records the connected device's ID text. Text getters fall back to the
 * registered view models while the bound pointers are still null, and give empty or placeholder
 * text when a service is missing. Settings are written through DB->OptionChange.
 */
#include "viewmodel/vm.Glucose.ReportDlg.h"

#include "device/mDevice.InfoKeys.h"
#include "device/mDeviceSocket.h"
#include "device/mSocket.Common.h"
#include "framework/mLog.CodeSite.h"
#include "framework/mMsgRouter.Keys.h"
#include "framework/mProgramFolder.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "model/_svc.i18n.h"
#include "model/m.Preference.h"
#include "platform/Format.h"
#include "platform/StringList.h"
#include "platform/mUtils.Desktop.h"
#include "viewmodel/vm.Glucose.Analyser.h"
#include "viewmodel/vm.Glucose.Chart.h"
#include "viewmodel/vm.Glucose.Report.BgImgDlg.h"
#include "viewmodel/vm.Glucose.ReportDlg.Chart.h"

#include <QFile>
#include <QImage>

namespace {

QString WithoutAmpersand(QString AText) { return AText.remove(QLatin1Char('&')); }

// The three hand-over outcomes map onto report results; Failed, and any value not listed, end as
// Failed.
TReportMailResult HandOver(const QString& AFileName)
{
    switch (OutlookMailChecked(QStringLiteral("Veltrana DMS Report"), QStringLiteral("Sent from Veltrana DMS"), AFileName)) {
    case TMailHandOver::Ok: return TReportMailResult::Sent;
    case TMailHandOver::NoMailProgram: return TReportMailResult::NoMailProgram;
    case TMailHandOver::Failed: break;
    }
    return TReportMailResult::Failed;
}

} // namespace

// Whether the mail program's class is registered is checked once, here. FOnMail starts as HandOver
// and can be replaced through its setter.
TvmGlucoseReportDlg::TvmGlucoseReportDlg() : FOutlookExists(ProgIDExists(QStringLiteral("Outlook.Application")))
{
    FOnMail = HandOver;
    FSubscriptions.On(enGlucoseReportDlgBegin, [this] { vmAssign(); });
    FSubscriptions.On(enGlucoseReportDlgOpen, [this] { Open(); });
    FSubscriptions.On(enGlucoseFromDevice, [this] {
        // The ID is cleared first, so that when no device socket service is present no earlier
        // device's ID remains; the ID and the ID code are joined and later cut down by
        // SerialNoFromDeviceIDCode.
        FDeviceIDCode.clear();
        if (ServiceList && ServiceList->Contains(TGenericClassList::KeyOf<TDeviceSocket>())) {
            const TStringList info = ServiceList->Get<TDeviceSocket>()->Info();
            FDeviceIDCode = InfoOf(info, ikID) + InfoOf(info, ikIDCode);
        }
    });
}

TvmGlucoseReportDlg::~TvmGlucoseReportDlg() = default;

void TvmGlucoseReportDlg::vmAssign()
{
    FGlucoseChartExport = VMList->Get<TvmGlucoseReportDlgChart>();
    FGlucoseAnalyser = VMList->Get<TvmGlucoseAnalyser>();
    FGlucoseChart = VMList->Get<TvmGlucoseChart>();
}


TvmBgImgDlg* TvmGlucoseReportDlg::vmBgImgDlg() const { return VMList->Get<TvmBgImgDlg>(); }

void TvmGlucoseReportDlg::BandsLoad(const QString& ADefaultFooterSentence) { vmBgImgDlg()->HeadFootDataAssign(ADefaultFooterSentence); }
void TvmGlucoseReportDlg::BandsSave() { vmBgImgDlg()->HeadFootDataSave(); }

void TvmGlucoseReportDlg::Open()
{
    // The statistics view waits for the end to give the person's period choice back: it is sent
    // whether or not the dialog could be shown.
    const auto end = [] { MsgRouter->Notify(enGlucoseReportDlgEnd); };
    try {
        // The footer's default sentence is the form's "Addr" label, which is empty while the chart
        // form has not set OnLabel.
        BandsLoad(Labels(QStringLiteral("Addr")));
        if (FOnOpen)
            FOnOpen();
    } catch (...) {
        // The end is sent once on each path, and the failure is then passed on unchanged.
        end();
        throw;
    }
    end();
}

// --- printers ------------------------------------------------------------------------------

QString TvmGlucoseReportDlg::Printers(int AIndex) const
{
    // No printer list or an index out of range gives an empty name; names come back without "&".
    return FPrinters && AIndex >= 0 && AIndex < FPrinters->Count() ? WithoutAmpersand(FPrinters->Name(AIndex)) : QString();
}

int TvmGlucoseReportDlg::PrinterCnt() const { return FPrinters ? FPrinters->Count() : 0; }
// Without a printer list the report counts as one copy.
int TvmGlucoseReportDlg::PrinterCopies() const { return FPrinters ? FPrinters->Copies() : 1; }

int TvmGlucoseReportDlg::FindPrinter(const QString& AName) const
{
    // The name is stored without "&": compare both sides that way, or such a printer is never found.
    const QString wanted = WithoutAmpersand(AName);
    for (int i = 0, n = PrinterCnt(); i < n; ++i)
        if (WithoutAmpersand(FPrinters->Name(i)) == wanted)
            return i;
    return -1;
}

// Besides returning the stored name, this selects a printer: the stored one if found, else the
// system default. The stored name is returned even when no printer matches it.
QString TvmGlucoseReportDlg::PrinterLastUsed() const
{
    const QString stored = Option().PrinterName();
    if (FPrinters) {
        int idx = stored.isEmpty() ? -1 : FindPrinter(stored);
        if (idx < 0)
            idx = FPrinters->DefaultIndex();
        if (idx >= 0)
            FPrinters->Select(idx);
    }
    return stored;
}

void TvmGlucoseReportDlg::SetPrinterLastUsed(const QString& AValue)
{
    // Stored without "&", the same form FindPrinter compares in.
    DB->OptionChange([name = WithoutAmpersand(AValue)](TOption& AOption) { AOption.SetPrinterName(name); });
}

int TvmGlucoseReportDlg::PrinterIdxLastUsed() const
{
    const QString name = PrinterLastUsed();
    const int idx = name.isEmpty() ? -1 : FindPrinter(name);
    if (idx >= 0)
        return idx;
    // When the stored name matches no printer, the index is whatever PrinterLastUsed selected,
    // normally the default printer.
    return FPrinters ? FPrinters->Selected() : -1;
}

void TvmGlucoseReportDlg::PrinterDocumentPropertiesDlgOpen()
{
    if (FOnPrinterProperties)
        FOnPrinterProperties(PrinterIdxLastUsed());
}

// --- settings ------------------------------------------------------------------------------

int TvmGlucoseReportDlg::ExportKind() const
{
    const int kind = Option().ExportKind();
    // Kinds 2 and 3 step down by two while the mail kinds are unavailable, e.g. a stored 3 reads
    // as 1; the stored value itself is kept.
    if ((kind == 2 || kind == 3) && !MailKindsAvailable())
        return kind - 2;
    return kind;
}

void TvmGlucoseReportDlg::SetExportKind(int AValue)
{
    DB->OptionChange([AValue](TOption& AOption) { AOption.SetExportKind(AValue); });
}

int TvmGlucoseReportDlg::ExportJpegQuality() const { return Option().ExportJpegQuality(); }

void TvmGlucoseReportDlg::SetExportJpegQuality(int AValue)
{
    DB->OptionChange([AValue](TOption& AOption) { AOption.SetExportJpegQuality(AValue); });
}

bool TvmGlucoseReportDlg::PDFEmbeddedFont() const { return ServiceList->Get<TPreferencePDF>()->EmbeddedFont(); }
void TvmGlucoseReportDlg::SetPDFEmbeddedFont(bool AValue) { ServiceList->Get<TPreferencePDF>()->SetEmbeddedFont(AValue); }
QString TvmGlucoseReportDlg::PDFFontName() const { return i18n ? i18n->PDFExportFontName() : QString(); }
QString TvmGlucoseReportDlg::CommonDocumentPath() const { return SpecialFolderPath(CSIDL_COMMON_DOCUMENTS); }

// --- the page's texts ----------------------------------------------------------------------

QString TvmGlucoseReportDlg::PeriodMinStr() const
{
    // Until vmAssign has run, the registered chart view model is used; if there is none, the text
    // is empty.
    const TvmGlucoseChart* chart = FGlucoseChart ? FGlucoseChart : Registered<TvmGlucoseChart>();
    return chart ? chart->PeriodMinStr() : QString();
}

QString TvmGlucoseReportDlg::PeriodMaxStr() const
{
    const TvmGlucoseChart* chart = FGlucoseChart ? FGlucoseChart : Registered<TvmGlucoseChart>();
    return chart ? chart->PeriodMaxStr() : QString();
}

QString TvmGlucoseReportDlg::DayOfTreatmentStr() const { return i18n ? i18n->DateStr(Now()) : QString(); }

// A person is named only while a stored person's readings are shown: the copy of the user kept
// from an earlier page is not the patient of an unassigned download.
namespace {
// ShownUser decides this; the report does not look at any other user copy.
const TUser* ReportUser(const TvmGlucose& AVm) { return AVm.ShownUser(); }
} // namespace

QString TvmGlucoseReportDlg::Name() const
{
    const TUser* user = ReportUser(*this);
    return user && i18n ? i18n->FullName(user->FirstName(), user->LastName()) : QString();
}

QString TvmGlucoseReportDlg::BirthDateStr() const
{
    const TUser* user = ReportUser(*this);
    // Without a user or translation, twelve spaces stand in for the date.
    return user && i18n ? i18n->DateStr(user->Birthdate()) : QString(12, QLatin1Char(' '));
}

QString TvmGlucoseReportDlg::GenderStr() const
{
    const TUser* user = ReportUser(*this);
    if (user && i18n) {
        const QString gender = i18n->GenderStr(user->Gender());
        if (!gender.isEmpty())
            return gender;
    }
    // When no gender text is available, the label is followed by blanks, e.g. "Gender:       ".
    return Format(QStringLiteral("%s:       "), {i18n ? i18n->GenderLabel() : QStringLiteral("Gender")});
}

int TvmGlucoseReportDlg::DeviceCnt() const
{
    const TUser* user = ReportUser(*this);
    // Without a shown user, the readings count as coming from one device.
    return user ? static_cast<int>(user->Devices().size()) : 1;
}

QString TvmGlucoseReportDlg::DeviceSerialNoCommaStr() const
{
    // For a stored person, each device gives its serial number, or one cut from its ID code when
    // it has none; empty results are skipped, and no serials at all gives an empty text.
    if (GlucosesFromUser()) {
        TStringList names;
        if (const TUser* user = ShownUser())
            for (const auto& device : user->Devices()) {
                const QString serial = device->SerialNo().isEmpty() ? SerialNoFromDeviceIDCode(device->DeviceIDCode()) : device->SerialNo();
                if (!serial.isEmpty())
                    names.Add(serial);
            }
        return names.Count() == 0 ? QString() : names.CommaText();
    }
    // For a download, the serial is cut from the recorded device ID, and the raw ID is shown when
    // no serial can be cut from it.
    const QString serial = SerialNoFromDeviceIDCode(FDeviceIDCode);
    return serial.isEmpty() ? FDeviceIDCode : serial;
}

QString TvmGlucoseReportDlg::AnalyserCells(int ARow, int ACol) const
{
    const TvmGlucoseAnalyser* analyser = FGlucoseAnalyser ? FGlucoseAnalyser : Registered<TvmGlucoseAnalyser>();
    if (!analyser || ACol < 0 || ACol >= TvmGlucoseAnalyser::ColAnalyserCnt)
        return QString();
    const TAnalyserCol col = TAnalyserColHelper::Create(ACol);
    // Rows 0 to RowAnalyserCnt - 1 are the analyser rows; the next RowDayCnt rows are day rows, so
    // row RowAnalyserCnt is day 0.
    if (ARow >= 0 && ARow < TvmGlucoseAnalyser::RowAnalyserCnt)
        return analyser->CellAnalyserStrs(TAnalyserRowHelper::Create(ARow), col);
    const int day = ARow - TvmGlucoseAnalyser::RowAnalyserCnt;
    if (day < 0 || day >= TvmGlucoseAnalyser::RowDayCnt)
        return QString();   // no such row on the page
    return analyser->CellDayStrs(TDayHelper::Create(day), col);
}

QString TvmGlucoseReportDlg::Labels(const QString& AName) const
{
    const TvmGlucoseReportDlgChart* pies = FGlucoseChartExport ? FGlucoseChartExport : Registered<TvmGlucoseReportDlgChart>();
    // Empty while the form has not set OnLabel.
    if (!pies || !pies->OnLabel())
        return QString();
    return pies->OnLabel()(AName);
}

QString TvmGlucoseReportDlg::ChartLabel(const QString& AName) const
{
    const TvmGlucoseReportDlgChart* pies = FGlucoseChartExport ? FGlucoseChartExport : Registered<TvmGlucoseReportDlgChart>();
    if (!pies)
        return AName;
    const TLogAnalysis& a = pies->Analysis();
    // Each line ties a report field name to a count, the total its percentage is taken of, and its
    // label format; the hyper and hypo lines divide by their own group's total, as PieSlices does.
    struct TLine { const char* Name; int Count; int Total; QString Fmt; };
    const TLine lines[] = {
        {"ChartMealAnalysisPreValue", a.PreMealTotalCnt(), a.TotalCnt(), pies->FmtPreMeal()},
        {"ChartMealAnalysisPostValue", a.PostMealTotalCnt(), a.TotalCnt(), pies->FmtPostMeal()},
        {"ChartMealAnalysisEtcValue", a.OtherTotalCnt(), a.TotalCnt(), pies->FmtOther()},
        {"ChartTotalAnalysisHypoValue", a.Hypo.TotalCnt(), a.TotalCnt(), pies->FmtHypo()},
        {"ChartTotalAnalysisHyperValue", a.Hyper.TotalCnt(), a.TotalCnt(), pies->FmtHyper()},
        {"ChartTotalAnalysisTargetValue", a.Others.TotalCnt(), a.TotalCnt(), pies->FmtTarget()},
        {"ChartHyperAnalysisPreValue", a.Hyper.PreMealCnt, a.Hyper.TotalCnt(), pies->FmtPreMeal()},
        {"ChartHyperAnalysisPostValue", a.Hyper.PostMealCnt, a.Hyper.TotalCnt(), pies->FmtPostMeal()},
        {"ChartHyperAnalysisEtcValue", a.Hyper.OtherCnt, a.Hyper.TotalCnt(), pies->FmtOther()},
        {"ChartHypoAnalysisPreValue", a.Hypo.PreMealCnt, a.Hypo.TotalCnt(), pies->FmtPreMeal()},
        {"ChartHypoAnalysisPostValue", a.Hypo.PostMealCnt, a.Hypo.TotalCnt(), pies->FmtPostMeal()},
        {"ChartHypoAnalysisEtcValue", a.Hypo.OtherCnt, a.Hypo.TotalCnt(), pies->FmtOther()},
    };
    for (const TLine& line : lines)
        if (AName == QLatin1String(line.Name))
            return Format(QStringLiteral("%3d") + line.Fmt, {line.Count, TvmGlucoseReportDlgChart::PercentText(line.Count, line.Total)});
    // Names not in the table come back unchanged.
    return AName;
}

// --- files and mail ------------------------------------------------------------------------

QString TvmGlucoseReportDlg::ImgPath() const
{
    QString path = ProgramDataFolder();
    // Ensures a trailing "/" so file names can be appended directly.
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QString TvmGlucoseReportDlg::UniqueFileName(const QString& APath, const QString& AFileName) const
{
    return ::UniqueFileName(APath, AFileName);
}

bool TvmGlucoseReportDlg::HeadFootSettingDlgOpen()
{
    // Saves only when the editor closed with OK. A save failure leaves as an exception and not as
    // false, after the bands have gone back to what is stored.
    if (!MsgRouter->Excute(enHeadFootSettingDlgOpen))
        return false;
    BandsSave();
    return true;
}

TReportMailResult TvmGlucoseReportDlg::SendEmail(const QString& AFileName)
{
    // Without a mail callback the result is NoMailProgram. The file is deleted only after a
    // successful hand-over, and a failed delete is logged, not raised.
    const TReportMailResult result = FOnMail ? FOnMail(AFileName) : TReportMailResult::NoMailProgram;
    // A file no mail program took stays where it was written, so the report is not lost.
    if (result == TReportMailResult::Sent && !QFile::remove(AFileName) && Log)
        Log->Error(QStringLiteral("The mailed report %1 could not be deleted").arg(AFileName));
    return result;
}

// Without a picture source, each chart comes back as an empty drawing.
TChartDrawing TvmGlucoseReportDlg::ChartBmp(const QRect& ARect) const { return FPictures ? FPictures->ChartBmp(ARect) : TChartDrawing(); }
TChartDrawing TvmGlucoseReportDlg::HypoBmp(const QRect& ARect) const
{
    return FPictures ? FPictures->HypoBmp(ARect) : TChartDrawing();
}
TChartDrawing TvmGlucoseReportDlg::HyperBmp(const QRect& ARect) const
{
    return FPictures ? FPictures->HyperBmp(ARect) : TChartDrawing();
}
TChartDrawing TvmGlucoseReportDlg::MealBmp(const QRect& ARect) const
{
    return FPictures ? FPictures->MealBmp(ARect) : TChartDrawing();
}
TChartDrawing TvmGlucoseReportDlg::TotalBmp(const QRect& ARect) const
{
    return FPictures ? FPictures->TotalBmp(ARect) : TChartDrawing();
}
// Without a picture source, the header and footer come back as empty images.
QImage TvmGlucoseReportDlg::ImgHeader() const { return FPictures ? FPictures->ImgHeader() : QImage(); }
QImage TvmGlucoseReportDlg::ImgFooter() const { return FPictures ? FPictures->ImgFooter() : QImage(); }

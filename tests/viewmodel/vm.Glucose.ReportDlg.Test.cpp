// The report's view model: the identity line, the meters, the statistics cells, the printer
// choice, the export kind without a mail program, the end of the dialog and the mail hand-over.
#include "viewmodel/vm.Glucose.ReportDlg.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "model/m.BgImgSentence.Common.h"
#include "support/FixtureSubscriptions.h"
#include "view/mvw.BgImgSentence.Bitmap.h"
#include "viewmodel/GlucoseFixture.h"
#include "viewmodel/vm.Glucose.Report.BgImgDlg.h"
#include "viewmodel/vm.Glucose.ReportDlg.Chart.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {


// Stands in for the installed printers. Selected stays -1 until Select is called, so a test can
// tell whether the view model chose one.
class TFakePrinters : public IReportPrinters
{
public:
    TFakePrinters(QStringList ANames, int ADefault) : FNames(std::move(ANames)), FDefault(ADefault) {}
    int Count() const override { return static_cast<int>(FNames.size()); }
    QString Name(int AIndex) const override { return FNames.value(AIndex); }
    int DefaultIndex() const override { return FDefault; }
    void Select(int AIndex) override { FSelected = AIndex; }
    int Selected() const override { return FSelected; }

private:
    QStringList FNames;
    int FDefault;
    int FSelected = -1;
};

// The glucose fixture with the report's view model registered as at start-up. APath: the search
// path while the view model is made (it looks for the mail program once, then).
class TReportFixture
{
public:
    explicit TReportFixture(const QByteArray& APath = qgetenv("PATH"))
    {
        // PATH is swapped only while the view models are made, then put back for the rest of the
        // test.
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", APath);
        // The band support is initialised before the view models are added, and the destructor
        // undoes both in reverse order.
        BgImgSentenceInitialize();
        VMList->Add(std::make_unique<TvmGlucoseReportDlgChart>());
        VMList->Add(std::make_unique<TvmBgImgDlg>());
        VMList->Add(std::make_unique<TvmGlucoseReportDlg>());
        qputenv("PATH", path);
        // Counts every end notification, whatever way the dialog finished.
        FSubscriptions.On(enGlucoseReportDlgEnd, [this] { ++Ends; });
    }
    ~TReportFixture()
    {
        // Subscriptions end first, so the handler capturing this cannot run while the view models
        // are removed.
        FSubscriptions.End();
        VMList->Remove<TvmGlucoseReportDlg>();
        VMList->Remove<TvmBgImgDlg>();
        VMList->Remove<TvmGlucoseReportDlgChart>();
        BgImgSentenceFinalize();
    }
    TvmGlucoseReportDlg& Vm() const { return *VMList->Get<TvmGlucoseReportDlg>(); }

    TGlucoseFixture Glucose;   // first: the registries the view model needs
    int Ends = 0;

private:
    TFixtureSubscriptions FSubscriptions;
};

std::unique_ptr<TDevice> Device(const QString& ASerialNo, const QString& AIDCode)
{
    // Each device carries a stored serial number and an ID code, either of which may be empty.
    auto d = std::make_unique<TDevice>();
    d->SetSerialNo(ASerialNo);
    d->SetDeviceIDCode(AIDCode);
    return d;
}

// An ID code whose serial number part (twelve characters) is the text AText.
QString IDCodeOf(const QByteArray& AText) { return QStringLiteral("0B0C0E") + QString::fromLatin1(AText.toHex().toUpper()); }

} // namespace

TEST(GlucoseReportDlg, WithoutAPersonTheIdentityLineKeepsItsFillers)
{
    TReportFixture fixture;
    fixture.Glucose.ShowDownload({{March(4, 8), 100, 0}});
    TvmGlucoseReportDlg& vm = fixture.Vm();
    // With no person, the name is empty and the birth date and gender keep blank fillers of fixed
    // width, while the download still counts one meter.
    EXPECT_EQ(vm.Name(), QString());
    EXPECT_EQ(vm.BirthDateStr(), QString(12, ' '));
    EXPECT_EQ(vm.GenderStr(), QStringLiteral("Gender:       "));
    EXPECT_EQ(vm.DeviceCnt(), 1);
}

TEST(GlucoseReportDlg, APersonIsNamedWithBirthDateAndGender)
{
    TReportFixture fixture;
    TUser user;
    user.SetFirstName(QStringLiteral("Anna"));
    user.SetLastName(QStringLiteral("Berg"));
    user.SetGender(0);
    user.SetBirthdate(QStringLiteral("1980-05-17 00:00:00.000"));
    user.Devices().push_back(Device(QStringLiteral("A1"), QString()));
    DB->UserUpdate(user);
    fixture.Glucose.ShowUser(user.ID());
    TvmGlucoseReportDlg& vm = fixture.Vm();
    EXPECT_EQ(vm.Name(), QStringLiteral("Anna Berg"));
    EXPECT_EQ(vm.GenderStr(), QStringLiteral("Female"));
    EXPECT_FALSE(vm.BirthDateStr().trimmed().isEmpty());
    EXPECT_EQ(vm.DeviceCnt(), 1);
    // Another person edited from the user list does not take the shown person's place.
    TUser other;
    other.SetFirstName(QStringLiteral("Bruno"));
    other.SetLastName(QStringLiteral("Lind"));
    DB->UserUpdate(other);
    // The update names another person's ID, so the shown person's line stays as it was.
    MsgRouter->Notify(enUserUpdated, other.ID());
    EXPECT_EQ(vm.Name(), QStringLiteral("Anna Berg"));
    EXPECT_EQ(vm.GenderStr(), QStringLiteral("Female"));
    // A download shown afterwards is nobody's: the previous person is not named on it.
    fixture.Glucose.ShowDownload({{March(4, 8), 100, 0}});
    EXPECT_EQ(vm.Name(), QString());
}

TEST(GlucoseReportDlg, SerialNumbersOfThePersonsMeters)
{
    struct TCase { const char* Name; std::vector<std::pair<QString, QString>> Devices; QString Expected; };
    // A blank inside a serial number gets the number quoted. An ID code as short as "1234" yields
    // nothing and is skipped, while DeviceCnt still counts every device.
    const TCase cases[] = {
        {"stored and derived", {{"A1", ""}, {"", IDCodeOf("B2SN00000012")}}, QStringLiteral("A1,B2SN00000012")},
        {"a blank is quoted", {{"A 1", ""}, {"C3", ""}}, QStringLiteral("\"A 1\",C3")},
        {"nothing to show is skipped", {{"", "1234"}, {"D4", ""}}, QStringLiteral("D4")},
        {"none left", {{"", "1234"}}, QString()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TReportFixture fixture;
        TUser user;
        user.SetFirstName(QStringLiteral("Anna"));
        for (const auto& [serial, code] : c.Devices)
            user.Devices().push_back(Device(serial, code));
        DB->UserUpdate(user);
        fixture.Glucose.ShowUser(user.ID());
        EXPECT_EQ(fixture.Vm().DeviceSerialNoCommaStr(), c.Expected);
        EXPECT_EQ(fixture.Vm().DeviceCnt(), static_cast<int>(c.Devices.size()));
    }
}

TEST(GlucoseReportDlg, StatisticsCellsSummaryRowsThenWeekdays)
{
    TReportFixture fixture;
    fixture.Glucose.SetSettings(0, 70, 180, 7);
    fixture.Glucose.ShowUser(fixture.Glucose.StoreUser({{March(4, 8), 60, 0x10}, {March(10, 9), 250, 0x20}}));
    MsgRouter->Notify(enGlucoseReportDlgBegin);
    TvmGlucoseReportDlg& vm = fixture.Vm();
    // Rows 0 to 3 are the summary rows and rows 4 to 10 run Monday to Sunday; column 0 holds each
    // row's label and columns 1 to 8 its values.
    EXPECT_EQ(vm.AnalyserCells(0, 0), QStringLiteral("Pre-meal"));
    EXPECT_EQ(vm.AnalyserCells(3, 8), QStringLiteral("2"));
    EXPECT_EQ(vm.AnalyserCells(4, 0), QStringLiteral("Mon"));
    EXPECT_EQ(vm.AnalyserCells(4, 5), QStringLiteral("1"));   // Monday's reading below the range
    EXPECT_EQ(vm.AnalyserCells(10, 0), QStringLiteral("Sun"));
    // The reading of 250 falls on the Sunday row.
    EXPECT_EQ(vm.AnalyserCells(10, 8), QStringLiteral("1"));
    // Rows and columns that the page does not have give nothing instead of failing.
    EXPECT_EQ(vm.AnalyserCells(-1, 0), QString());
    EXPECT_EQ(vm.AnalyserCells(11, 0), QString());
    EXPECT_EQ(vm.AnalyserCells(0, 9), QString());
}

// The report's matrix writes every decimal of a row, the deviation too, with the interface
// language's separator.
TEST(GlucoseReportDlg, StatisticsDecimalsUseTheInterfaceLanguagesSeparator)
{
    TReportFixture fixture;
    // The expected cells agree with the mean of 100 and 120, that is 110, and their sample
    // deviation of about 14.1, each divided by 18: 6.1 and 0.8.
    fixture.Glucose.SetSettings(1, 70, 180, 7);
    const qint64 id = fixture.Glucose.StoreUser({{March(4, 8), 100, 0x10}, {March(4, 9), 120, 0x10}});
    const QChar separators[] = {'.', '.', '.', ',', ',', ','};   // Korean ... Italian
    for (int language = 0; language < 6; ++language) {
        SCOPED_TRACE(language);
        DB->Option().SetLanguage(language);
        // The language change is announced before showing the person again, so the new separator
        // is in place when Begin builds the cells.
        MsgRouter->Notify(enLanguageChanged);
        fixture.Glucose.ShowUser(id);
        MsgRouter->Notify(enGlucoseReportDlgBegin);
        const TvmGlucoseReportDlg& vm = fixture.Vm();
        const QString sep(separators[language]);
        EXPECT_EQ(vm.AnalyserCells(0, 1), "6" + sep + "1");   // the pre-meal row's average
        EXPECT_EQ(vm.AnalyserCells(0, 4), "0" + sep + "8");   // and its deviation
        EXPECT_EQ(vm.AnalyserCells(4, 4), "0" + sep + "8");   // Monday's
        // Each pass pairs Begin with End before the next language is set.
        MsgRouter->Notify(enGlucoseReportDlgEnd);
    }
    // Puts the language back to 1 and announces it, undoing the loop's last change.
    DB->Option().SetLanguage(1);
    MsgRouter->Notify(enLanguageChanged);
}

TEST(GlucoseReportDlg, PrinterChoice)
{
    struct TCase { const char* Name; QString Stored; int ExpectedIdx; };
    // Names are stored with & removed, yet "R&D Laser" is still found at index 2. An unknown or
    // missing name selects the default, index 1.
    const TCase cases[] = {
        {"a plain name", QStringLiteral("Office"), 0},
        {"a name with & is found again", QStringLiteral("R&D Laser"), 2},
        {"an uninstalled printer selects the default", QStringLiteral("Gone"), 1},
        {"nothing stored selects the default", QString(), 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TReportFixture fixture;
        auto printers = std::make_shared<TFakePrinters>(QStringList{"Office", "Hall", "R&D Laser"}, 1);
        fixture.Vm().SetPrinters(printers);
        // Nothing is stored for an empty name, leaving the option as the fixture made it.
        if (!c.Stored.isEmpty())
            fixture.Vm().SetPrinterLastUsed(c.Stored);
        EXPECT_EQ(DB->Option().PrinterName(), QString(c.Stored).remove('&'));
        EXPECT_EQ(fixture.Vm().PrinterLastUsed(), QString(c.Stored).remove('&'));
        EXPECT_EQ(printers->Selected(), c.ExpectedIdx);
        EXPECT_EQ(fixture.Vm().PrinterIdxLastUsed(), c.ExpectedIdx);
    }
    TReportFixture fixture;
    fixture.Vm().SetPrinters(std::make_shared<TFakePrinters>(QStringList{"R&D Laser"}, 0));
    // The listed name has & removed as well.
    EXPECT_EQ(fixture.Vm().Printers(0), QStringLiteral("RD Laser"));
    EXPECT_EQ(fixture.Vm().PrinterCnt(), 1);
}

TEST(GlucoseReportDlg, AStoredMailKindWithoutMailProgramSavesForTheRun)
{
    TReportFixture fixture(QByteArray("/nonexistent"));
    TvmGlucoseReportDlg& vm = fixture.Vm();
    ASSERT_FALSE(vm.OutlookExists());
    // Without a mail program, stored kinds 2 and 3 are shown as 0 and 1 and the others as they
    // are, while the stored value stays unchanged.
    for (const auto& [stored, shown] : {std::pair{2, 0}, std::pair{3, 1}, std::pair{1, 1}, std::pair{0, 0}}) {
        SCOPED_TRACE(stored);
        DB->Option().SetExportKind(stored);
        EXPECT_EQ(vm.ExportKind(), shown) << stored;
        EXPECT_EQ(DB->Option().ExportKind(), stored);
    }
    // A kind the person picks is stored at once.
    vm.SetExportKind(1);
    // Reads the option record back from the database, showing the choice reached storage and not
    // only memory.
    const auto stored = TDB::Get<TOption>(1, false);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->ExportKind(), 1);
}

TEST(GlucoseReportDlg, TheEndIsSentWhateverTheDialogDoes)
{
    TReportFixture fixture;
    // The dialog's window returns normally the first time and throws the second; the end is sent
    // once each time.
    fixture.Vm().SetOnOpen([] { return false; });
    MsgRouter->Notify(enGlucoseReportDlgOpen);
    EXPECT_EQ(fixture.Ends, 1);
    fixture.Vm().SetOnOpen([]() -> bool { throw Exception(QStringLiteral("the window failed")); });
    EXPECT_THROW(MsgRouter->Notify(enGlucoseReportDlgOpen), Exception);
    EXPECT_EQ(fixture.Ends, 2);
}

TEST(GlucoseReportDlg, AMissingBandPictureStillEndsTheReport)
{
    // Neither the person's header picture nor the shipped one is there.
    QDir().mkpath(QStringLiteral("no-resources/images"));
    const QByteArray resources = qgetenv("VELTRANA_RESOURCES_DIR");
    qputenv("VELTRANA_RESOURCES_DIR", QDir::current().absoluteFilePath(QStringLiteral("no-resources")).toLocal8Bit());
    {
        TReportFixture fixture;
        bool opened = false;
        // The assignment also gives true, so reaching the window would confirm it.
        fixture.Vm().SetOnOpen([&] { return opened = true; });
        MsgRouter->Notify(enGlucoseReportDlgBegin);
        // Opening throws before the window appears, yet the end is still sent and the statistics
        // period restored.
        EXPECT_THROW(MsgRouter->Notify(enGlucoseReportDlgOpen), Exception);
        EXPECT_FALSE(opened);
        EXPECT_EQ(fixture.Ends, 1);
        EXPECT_EQ(fixture.Glucose.Analyser().PeriodType(), 0) << "the statistics view has its own period back";
    }
    qputenv("VELTRANA_RESOURCES_DIR", resources);
}

TEST(GlucoseReportDlg, LegendLinesAndLabels)
{
    TReportFixture fixture;
    fixture.Glucose.SetSettings(0, 70, 180, 14);
    fixture.Glucose.ShowUser(fixture.Glucose.StoreUser({{March(4, 8), 60, 0x10}, {March(4, 9), 61, 0x10}, {March(4, 10), 62, 0x10},
                                            {March(4, 13), 50, 0x20}, {March(5, 8), 100, 0x10}, {March(6, 8), 250, 0x20}}));
    MsgRouter->Notify(enGlucoseReportDlgBegin);
    TvmGlucoseReportDlg& vm = fixture.Vm();
    EXPECT_EQ(vm.ChartLabel(QStringLiteral("ChartHypoAnalysisPreValue")), QStringLiteral("  3(75.0%)Pre-meal"));
    EXPECT_EQ(vm.ChartLabel(QStringLiteral("ChartHypoAnalysisPostValue")), QStringLiteral("  1(25.0%)Post-meal"));
    EXPECT_EQ(vm.ChartLabel(QStringLiteral("ChartHyperAnalysisEtcValue")), QStringLiteral("  0(0.0%)Other"));
    EXPECT_EQ(vm.ChartLabel(QStringLiteral("ChartTotalAnalysisHypoValue")), QStringLiteral("  4(66.7%)Hypo"));
    // A key the legend does not know comes back unchanged.
    EXPECT_EQ(vm.ChartLabel(QStringLiteral("ChartSomethingElse")), QStringLiteral("ChartSomethingElse"));
}

TEST(GlucoseReportDlg, CancellingTheBandEditorWritesNothing)
{
    TReportFixture fixture;
    // The program folder is created, so a confirmed save has somewhere to put Header.bmp.
    QDir().mkpath(ExeDir());
    const QString header = ExeDir() + QStringLiteral("Header.bmp");
    bool confirm = false;
    // The same callback serves both openings, and the flag set in between decides cancel or
    // confirm.
    VMList->Get<TvmBgImgDlg>()->SetOnOpen([&] { return confirm; });
    EXPECT_FALSE(fixture.Vm().HeadFootSettingDlgOpen());
    EXPECT_FALSE(QFile::exists(header));
    EXPECT_TRUE(DB->Option().HeadSettings().isEmpty());
    confirm = true;
    EXPECT_TRUE(fixture.Vm().HeadFootSettingDlgOpen());
    EXPECT_TRUE(QFile::exists(header));
    const auto stored = TDB::Get<TOption>(1, false);
    ASSERT_TRUE(stored);
    // After confirmation the stored header settings hold the default margin line.
    EXPECT_TRUE(stored->HeadSettings().contains(QStringLiteral("Margin=10")));
}

TEST(GlucoseReportDlg, TheMailedFileGoesOnlyWhenAMailProgramTookIt)
{
    // Each mail result is tried with a fresh fixture and a fresh file.
    for (const auto result : {TReportMailResult::Sent, TReportMailResult::NoMailProgram, TReportMailResult::Failed}) {
        SCOPED_TRACE(static_cast<int>(result));
        TReportFixture fixture;
        const QString file = QDir::current().absoluteFilePath(QStringLiteral("VeltranaDMS.pdf"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF");
        f.close();
        QString handed;
        // The callback records the file it was handed and reports the chosen result.
        fixture.Vm().SetOnMail([&](const QString& AFile) {
            handed = AFile;
            return result;
        });
        EXPECT_EQ(fixture.Vm().SendEmail(file), result);
        EXPECT_EQ(handed, file);
        // The file is removed only when the mail program took it; on any other result it stays for
        // the person.
        EXPECT_EQ(QFile::exists(file), result != TReportMailResult::Sent);
        QFile::remove(file);
    }
}

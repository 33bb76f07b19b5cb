// The statistics matrix: a hand-made week against figures worked out by hand, the period choice,
// and the "Graph" period forced while a report or an export is prepared.
#include "viewmodel/vm.Glucose.Analyser.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "platform/SQLite.h"
#include "support/FixtureSubscriptions.h"
#include "viewmodel/GlucoseFixture.h"

#include <gtest/gtest.h>

namespace {

// Monday 4 to Sunday 10 March 2024, targets 70 to 180, and one older reading a page away.
std::vector<TReading> Week()
{
    return {
        {EncodeDateTime(2024, 2, 20, 9, 0, 0, 0), 400, 0},
        {March(4, 8), 60, 0x10},    // Mon, pre-meal, below
        {March(4, 13), 200, 0x20},  // Mon, post-meal, above
        {March(5, 8), 100, 0x10},   // Tue, pre-meal
        {March(6, 20), 150, 0},     // Wed, other
        {March(7, 7), 90, 0x02},    // Thu, control solution: only counted
        {March(8, 8), 180, 0x10},   // Fri, pre-meal, at the upper target: within
        {March(9, 22), 70, 0},      // Sat, other, at the lower target: within
        {March(10, 9), 250, 0x20},  // Sun, post-meal, above
    };
}

QStringList Row(const TvmGlucoseAnalyser& vm, TAnalyserRow r)
{
    QStringList out;
    for (int c = 0; c < TvmGlucoseAnalyser::ColAnalyserCnt; ++c)
        out << vm.GetCells(r, TAnalyserColHelper::Create(c));
    return out;
}

QStringList Day(const TvmGlucoseAnalyser& vm, TDay d)
{
    QStringList out;
    for (int c = 0; c < TvmGlucoseAnalyser::ColAnalyserCnt; ++c)
        out << vm.GetCellDayStrs(d, TAnalyserColHelper::Create(c));
    return out;
}
} // namespace

TEST(GlucoseAnalyser, HandMadeWeekOnTheChartPage)
{
    TGlucoseFixture fixture;
    fixture.SetSettings(0, 70, 180, 7);
    fixture.ShowUser(fixture.StoreUser(Week(), 70, 180));
    TvmGlucoseAnalyser& vm = fixture.Analyser();
    vm.SetPeriodType(1);   // "Graph": the newest 7-day page, the hand-made week

    // Worked out by hand: pre-meal 60, 100, 180; post-meal 200, 250; other 150, 70.
    // Averages are integer quotients; deviations are sample deviations with one decimal.
    EXPECT_EQ(Row(vm, TAnalyserRow::arPreMeal), QStringList({"Pre-meal", "113", "60", "180", "61.1", "1", "2", "0", "3"}));
    EXPECT_EQ(Row(vm, TAnalyserRow::arPostMeal), QStringList({"Post-meal", "225", "200", "250", "35.4", "0", "0", "2", "2"}));
    EXPECT_EQ(Row(vm, TAnalyserRow::arOther), QStringList({"Other", "110", "70", "150", "56.6", "0", "2", "0", "2"}));
    // 1010 / 7 = 144.29; deviation of the seven = 70.91.
    EXPECT_EQ(Row(vm, TAnalyserRow::arTotal), QStringList({"Total", "144", "60", "250", "70.9", "1", "4", "2", "7"}));
    EXPECT_EQ(Day(vm, TDay::Mon), QStringList({"Mon", "130", "60", "200", "99.0", "1", "0", "1", "2"}));
    EXPECT_EQ(Day(vm, TDay::Tue), QStringList({"Tue", "100", "100", "100", "0.0", "0", "1", "0", "1"}));
    EXPECT_EQ(Day(vm, TDay::Thu), QStringList({"Thu", "0", "0", "0", "0.0", "0", "0", "0", "0"}));
    EXPECT_EQ(Day(vm, TDay::Fri), QStringList({"Fri", "180", "180", "180", "0.0", "0", "1", "0", "1"}));
    EXPECT_EQ(Day(vm, TDay::Sun), QStringList({"Sun", "250", "250", "250", "0.0", "0", "0", "1", "1"}));
    EXPECT_EQ(vm.CSCnt(), 1);
    EXPECT_EQ(vm.GetPeriodOfType(1), "03/04/2024 ~03/10/2024");

    vm.SetPeriodType(0);
    EXPECT_EQ(vm.LogAnalysis().TotalCnt(), 8) << "Total takes the older page's reading as well";
    EXPECT_EQ(vm.GetCells(TAnalyserRow::arTotal, TAnalyserCol::acMax), "400");
    EXPECT_EQ(vm.GetPeriodOfType(0), "02/20/2024 ~03/10/2024");
    EXPECT_EQ(TvmGlucoseAnalyser::GetColStrs(8), "Count");
}

// The program has no regional settings of its own, so the global separator the deviations are
// written with is the interface language's, as in the averages and extremes beside them.
TEST(GlucoseAnalyser, EveryDecimalOfARowUsesTheInterfaceLanguagesSeparator)
{
    struct Case { int Language; const char* Name; QChar Separator; const char* DayName; };
    const Case cases[] = {{0, "Korean", '.', nullptr}, {1, "English", '.', "Mon"}, {2, "Chinese", '.', nullptr},
                          {3, "Finnish", ',', "ma"},  {4, "Swedish", ',', nullptr}, {5, "Italian", ',', nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TGlucoseFixture fixture(c.Language);
        const auto with = [&](const char* AText) { return QString::fromLatin1(AText).replace('.', c.Separator); };
        const TvmGlucoseAnalyser& vm = fixture.Analyser();
        fixture.SetSettings(0, 70, 180, 7);
        fixture.ShowDownload({{March(4, 8), 100, 0x10}, {March(4, 9), 120, 0x10}});
        EXPECT_EQ(vm.GetCells(TAnalyserRow::arPreMeal, TAnalyserCol::acSD), with("14.1"));
        EXPECT_EQ(vm.GetCellDayStrs(TDay::Mon, TAnalyserCol::acSD), with("14.1"));

        fixture.SetSettings(1, 70, 180, 7);
        fixture.ShowDownload({{March(4, 8), 100, 0x10}, {March(4, 9), 120, 0x10}});
        EXPECT_EQ(vm.GetCells(TAnalyserRow::arPreMeal, TAnalyserCol::acAvg), with("6.1"));   // 110 mg/dL
        EXPECT_EQ(vm.GetCells(TAnalyserRow::arPreMeal, TAnalyserCol::acMin), with("5.6"));
        EXPECT_EQ(vm.GetCells(TAnalyserRow::arPreMeal, TAnalyserCol::acSD), with("0.8"));   // 14.14 mg/dL
        EXPECT_EQ(vm.GetCells(TAnalyserRow::arTotal, TAnalyserCol::acSD), with("0.8"));
        EXPECT_EQ(vm.GetCellDayStrs(TDay::Mon, TAnalyserCol::acSD), with("0.8"));
        if (c.DayName) {
            EXPECT_EQ(vm.GetCellDayStrs(TDay::Mon, TAnalyserCol::acKind), c.DayName);
        }
    }
}

TEST(GlucoseAnalyser, ReportAndExportForceGraphAndRestoreOnce)
{
    TGlucoseFixture fixture;
    fixture.SetSettings(0, 70, 180, 7);
    fixture.ShowUser(fixture.StoreUser(Week(), 70, 180));
    TvmGlucoseAnalyser& vm = fixture.Analyser();
    int begins = 0, ends = 0;
    vm.SetOnExportBegin([&] { ++begins; });
    vm.SetOnExportEnd([&] { ++ends; });
    int readDuringBegin = -1;
    // A later subscriber (the report) reads the statistics on the same message.
    TFixtureSubscriptions report;
    report.On(enGlucoseReportDlgBegin, [&] { readDuringBegin = vm.LogAnalysis().TotalCnt(); });

    struct Step { TNotifyKey<TNoPayload> key; int periodType; };
    // Export: begin, the dialog's end, the opener's end.
    for (const Step& s : {Step{enGlucoseReportDlgBegin, 1}, Step{enGlucoseReportDlgEnd, 0}, Step{enGlucoseReportDlgEnd, 0}}) {
        SCOPED_TRACE(s.key.Text);
        MsgRouter->Notify(s.key);
        EXPECT_EQ(vm.PeriodType(), s.periodType);
    }
    EXPECT_EQ(readDuringBegin, 7) << "the report reads the chart page's statistics";
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(vm.LogAnalysis().TotalCnt(), 8);

    // A second begin before the end does not make "Graph" the choice to come back to.
    MsgRouter->Notify(enGlucoseReportDlgBegin);
    MsgRouter->Notify(enGlucoseReportDlgBegin);
    MsgRouter->Notify(enGlucoseReportDlgEnd);
    EXPECT_EQ(vm.PeriodType(), 0);

    vm.SetPeriodType(1);
    MsgRouter->Notify(enGlucoseReportDlgBegin);
    MsgRouter->Notify(enGlucoseReportDlgEnd);
    MsgRouter->Notify(enGlucoseReportDlgEnd);
    EXPECT_EQ(vm.PeriodType(), 1);
}

TEST(GlucoseAnalyser, OnlyControlSolutionReadings)
{
    TGlucoseFixture fixture;
    fixture.ShowDownload({{March(4, 8), 100, 0x02}, {March(4, 9), 120, 0x12}});
    const TvmGlucoseAnalyser& vm = fixture.Analyser();
    EXPECT_EQ(vm.CSCnt(), 2);
    EXPECT_EQ(vm.LogAnalysis().TotalCnt(), 0);
    EXPECT_EQ(vm.GetCells(TAnalyserRow::arTotal, TAnalyserCol::acAvg), "0");
    EXPECT_EQ(vm.GetCells(TAnalyserRow::arTotal, TAnalyserCol::acMin), "0");
}

// Values written into the store by another program, at and beyond the limits of a reading's
// type: one that fits is taken as it is and adds up without wrapping; one that does not fit reads
// as an unreadable value does, in the statistics and in the logbook alike.
TEST(GlucoseAnalyser, StoredValuesBeyondTheReadingsTypeNeverWrap)
{
    TGlucoseFixture fixture;
    fixture.SetSettings(0, 70, 180, 7);
    const qint64 id = fixture.StoreUser({{March(4, 8), 101, 0x10}, {March(4, 9), 102, 0x10}, {March(4, 10), 103, 0x10},
                                {March(4, 11), 104, 0x10}, {March(4, 12), 105, 0x10}});
    // A connection of its own, as another program would have.
    TSQLiteDatabase("db.s3db").ExecSQL(
        "UPDATE glucoses SET Value = 2147483647 WHERE Value IN (101, 102);"
        "UPDATE glucoses SET Value = 2500000000 WHERE Value = 103;"
        "UPDATE glucoses SET Value = -2147483649 WHERE Value = 104;"
        "UPDATE glucoses SET Value = 'unreadable' WHERE Value = 105;");
    fixture.ShowUser(id);
    const TvmGlucoseAnalyser& vm = fixture.Analyser();
    ASSERT_EQ(vm.Count(), 5);
    const int values[] = {2147483647, 2147483647, 0, 0, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(vm.GetValue(i), values[i]) << i;
    EXPECT_EQ(fixture.Logbook().GetValueStr(2), fixture.Logbook().GetValueStr(4)) << "as the unreadable one";
    // (2 x 2147483647) / 5 = 858993458.8
    EXPECT_EQ(Row(vm, TAnalyserRow::arPreMeal),
              QStringList({"Pre-meal", "858993458", "0", "2147483647", "1176225280.0", "3", "0", "2", "5"}));
    EXPECT_EQ(Row(vm, TAnalyserRow::arTotal).mid(1, 3), QStringList({"858993458", "0", "2147483647"}));
    EXPECT_EQ(Day(vm, TDay::Mon).mid(1, 3), QStringList({"858993458", "0", "2147483647"}));
}

TEST(GlucoseAnalyser, ValueAssignedRunsAfterTheRecalculation)
{
    TGlucoseFixture fixture;
    TvmGlucoseAnalyser& vm = fixture.Analyser();
    int seen = -1;
    vm.SetOnValueAssigned([&] { seen = vm.LogAnalysis().TotalCnt(); });
    fixture.ShowDownload({{March(4, 8), 100}, {March(4, 9), 120}, {March(4, 10), 130}});
    EXPECT_EQ(seen, 3);
}

TEST(GlucoseAnalyser, NewReadingsOrAnotherPersonAreReadAgain)
{
    TGlucoseFixture fixture;
    fixture.SetSettings(0, 70, 180, 7);
    const TvmGlucoseAnalyser& vm = fixture.Analyser();
    const auto max = [&] { return vm.GetCells(TAnalyserRow::arTotal, TAnalyserCol::acMax); };

    // The same number of readings each time, so only the set itself tells them apart.
    fixture.ShowDownload({{March(4, 8), 100}, {March(4, 9), 120}});
    EXPECT_EQ(max(), "120");
    fixture.ShowDownload({{March(4, 8), 300}, {March(4, 9), 310}});
    EXPECT_EQ(max(), "310") << "a new download replaces the one shown";

    const qint64 anna = fixture.StoreUser({{March(5, 8), 200}, {March(5, 9), 210}});
    const qint64 bert = fixture.StoreUser({{March(5, 8), 90}, {March(5, 9), 95}});
    fixture.ShowUser(anna);
    EXPECT_EQ(max(), "210");
    fixture.ShowUser(bert);
    EXPECT_EQ(max(), "95") << "another person's readings";
    fixture.ShowUser(anna);
    EXPECT_EQ(max(), "210") << "the first person again";
}

TEST(GlucoseAnalyser, GraphTakesThePagesWholeDays)
{
    struct Case
    {
        const char* What;
        int PageDays;
        std::vector<TReading> Readings;   // in the list's order
        int NewestCnt, NewestMax;          // the newest page
        int PriorCnt, PriorMax;            // the page before it
    };
    const TDateTime day1 = March(1, 0, 0);
    const auto at = [day1](int d, int h, int m) { return day1 + (d - 1) + EncodeTime(h, m, 0, 0); };
    const std::vector<Case> cases = {
        {"23:59 then 00:01 a week on", 7, {{at(1, 23, 59), 100}, {at(8, 0, 1), 200}}, 1, 200, 1, 100},
        {"00:01 then 23:59 six days on", 7, {{at(1, 0, 1), 100}, {at(7, 23, 59), 200}}, 2, 200, 2, 200},
        {"newest first, as a meter may send them", 7,
         {{at(15, 9, 0), 150}, {at(8, 0, 1), 200}, {at(1, 23, 59), 100}, {at(9, 12, 0), 250}}, 2, 250, 1, 200},
        {"a day's readings on both sides of midnight", 1,
         {{at(2, 0, 0), 80}, {at(1, 23, 59), 100}, {at(2, 23, 59), 90}, {at(1, 0, 1), 60}}, 2, 90, 2, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TGlucoseFixture fixture;
        fixture.SetSettings(0, 70, 180, c.PageDays);
        fixture.ShowDownload(c.Readings);
        TvmGlucoseAnalyser& vm = fixture.Analyser();
        vm.SetPeriodType(1);
        EXPECT_EQ(vm.LogAnalysis().TotalCnt(), c.NewestCnt) << c.What;
        EXPECT_EQ(vm.LogAnalysis().Max, c.NewestMax) << c.What;
        fixture.Chart().Navigator().ButtonPriorClick();
        EXPECT_EQ(vm.LogAnalysis().TotalCnt(), c.PriorCnt) << c.What << ", prior page";
        EXPECT_EQ(vm.LogAnalysis().Max, c.PriorMax) << c.What << ", prior page";
        vm.SetPeriodType(0);
        EXPECT_EQ(vm.LogAnalysis().TotalCnt(), static_cast<int>(c.Readings.size())) << c.What;
    }
}

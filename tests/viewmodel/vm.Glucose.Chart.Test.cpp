// The chart's view model: pages and the chart period, point colours, the target dialog.
#include "viewmodel/vm.Glucose.Chart.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "support/FixtureSubscriptions.h"
#include "viewmodel/GlucoseFixture.h"

#include <gtest/gtest.h>

namespace {

// Gives one reading per listed March day with value 100 + d, so each value tells its day.
std::vector<TReading> Days(std::initializer_list<int> days)
{
    std::vector<TReading> out;
    for (int d : days)
        out.push_back({March(d), 100 + d});
    return out;
}
} // namespace

TEST(GlucoseChart, NewestPageDefinesThePeriod)
{
    TGlucoseFixture fixture;
    fixture.SetSettings(0, 70, 180, 7);
    int pageChanges = 0;
    // Set before the person is shown, so the page announced by the load itself is counted.
    fixture.Chart().SetOnPageChanged([&] { ++pageChanges; });
    fixture.ShowUser(fixture.StoreUser(Days({1, 5, 9, 13})));
    TvmGlucoseChart& vm = fixture.Chart();
    EXPECT_EQ(vm.Navigator().List().Count(), 2);
    // The period spans the dates of the page's oldest and newest readings, days 9 and 13, not the
    // page's full calendar days 7 to 13.
    EXPECT_EQ(vm.Period().Min, March(9));
    EXPECT_EQ(vm.Period().Max, March(13));
    EXPECT_EQ(vm.PeriodMinStr(), "03/09/2024");
    EXPECT_EQ(vm.PeriodMaxStr(), "03/13/2024");
    EXPECT_EQ(vm.AnnotationIdx(), 2) << "the page's oldest reading";
    EXPECT_EQ(pageChanges, 1);
    // Periods collects each period the chart sends: one for the page shown after the load.
    ASSERT_EQ(fixture.Periods.size(), 1u);
    EXPECT_EQ(fixture.Analyser().Period().Max, March(13)) << "the statistics hear the period";

    // Moving to the older page sends its own period, days 1 to 5.
    vm.Navigator().ButtonPriorClick();
    EXPECT_EQ(vm.Period().Min, March(1));
    EXPECT_EQ(vm.Period().Max, March(5));
    EXPECT_EQ(fixture.Periods.size(), 2u);
}

TEST(GlucoseChart, PagePeriodIsStoredInTheSettings)
{
    TGlucoseFixture fixture;
    fixture.SetSettings(0, 70, 180, 14);
    fixture.ShowDownload(Days({1, 5, 9, 13, 20}));
    // Position 0 is 7 days. The newest page then covers days 14 to 20 and holds only day 20.
    fixture.Chart().Navigator().TrackBarChange(0);
    EXPECT_EQ(DB->Option().GlucoseCntPerPeriod(), 7);
    // Read back from the store, not from the in-memory option.
    EXPECT_EQ(TDB::Get<TOption>(1, false)->GlucoseCntPerPeriod(), 7) << "saved at once";
    EXPECT_EQ(fixture.Chart().Period().Min, March(20));
}

TEST(GlucoseChart, PersonWithoutReadingsKeepsNothingOfThePrevious)
{
    TGlucoseFixture fixture;
    fixture.SetSettings(0, 70, 180, 7);
    fixture.ShowUser(fixture.StoreUser(Days({1, 5, 9, 13})));
    ASSERT_TRUE(fixture.Chart().PeriodAssigned());
    // The second person has no readings at all, so every period string and the graph period must
    // come back empty.
    fixture.ShowUser(fixture.StoreUser({}));
    TvmGlucoseChart& vm = fixture.Chart();
    EXPECT_FALSE(vm.Navigator().HasPages());
    EXPECT_FALSE(vm.PeriodAssigned());
    EXPECT_EQ(vm.PeriodMinStr(), "");
    EXPECT_EQ(vm.PeriodMaxStr(), "");
    EXPECT_FALSE(fixture.Analyser().Period().Min != 0 || fixture.Analyser().Period().Max != 0) << "the statistics' graph period is cleared too";
    EXPECT_EQ(fixture.Analyser().GetPeriodOfType(0), "");
    EXPECT_EQ(fixture.Analyser().GetPeriodOfType(1), "");
    EXPECT_FALSE(fixture.Analyser().PeriodTotal().Min != 0);
}

TEST(GlucoseChart, PointColoursByTargetClass)
{
    TGlucoseFixture fixture;
    fixture.SetSettings(0, 70, 180);
    // The limits 70 and 180 count as in range. A reading with flags 2 takes the control solution
    // colour whether its value is 300 or 5, while 0x12 is coloured by its value.
    fixture.ShowDownload({{March(1, 1), 69}, {March(1, 2), 70}, {March(1, 3), 180}, {March(1, 4), 181}, {March(1, 5), 300, 2},
                    {March(1, 6), 300, 0x12}, {March(1, 7), 5, 2}});
    const TvmGlucoseChart& vm = fixture.Chart();
    const quint32 expected[] = {TvmGlucoseChart::ColorHypo, TvmGlucoseChart::ColorInRange, TvmGlucoseChart::ColorInRange,
                                TvmGlucoseChart::ColorHyper, TvmGlucoseChart::ColorCS,      TvmGlucoseChart::ColorHyper,
                                TvmGlucoseChart::ColorCS};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(vm.PointColor(i), expected[i]) << i;
    // An index outside the list gives 0.
    EXPECT_EQ(vm.PointColor(7), 0u);
    EXPECT_EQ(vm.PointColor(-1), 0u);
    EXPECT_EQ(TvmGlucoseChart::ColorHypo, 0xFF1A6CD2u) << "0xD26C1A in the BGR order of the original colour values";
    EXPECT_EQ(TvmGlucoseChart::ColorCS, 0xFFB9B582u);
}

TEST(GlucoseChart, MmolLChartComparesValuesNotTexts)
{
    TGlucoseFixture fixture;
    fixture.SetSettings(1, 71, 180);
    fixture.ShowDownload({{March(1), 70}});
    const TvmGlucoseChart& vm = fixture.Chart();
    EXPECT_EQ(vm.PointColor(0), TvmGlucoseChart::ColorHypo) << "70 is below 71 though both show as 3.9";
    // 33.314827 is 600 / 18.01 as a float, the same top the mg/dL chart shows with automatic range
    // off.
    EXPECT_FLOAT_EQ(vm.Hypo(), static_cast<float>(71 / 18.01));
    EXPECT_DOUBLE_EQ(vm.XAxisMaxValue(), static_cast<double>(33.314827f));
}

TEST(GlucoseChart, AutomaticRangeEndsAtThePagesHighestValue)
{
    TGlucoseFixture fixture;
    fixture.SetSettings(0, 70, 180, 7);
    fixture.ShowDownload({{March(1), 400}, {March(10), 150}, {March(11), 210}});
    TvmGlucoseChart& vm = fixture.Chart();
    vm.SetXAxisAutoRange(false);
    // With automatic range off, the axis top is 600.
    EXPECT_EQ(vm.XAxisMaxValue(), 600);
    vm.SetXAxisAutoRange(true);
    // The newest 7-day page covers days 5 to 11 and holds 150 and 210. The first page holds the
    // 400.
    EXPECT_EQ(vm.XAxisMaxValue(), 210);
    vm.Navigator().ButtonFirstClick();
    EXPECT_EQ(vm.XAxisMaxValue(), 400);
}

TEST(GlucoseChart, LogbookClickMovesToThePageOfTheReading)
{
    TGlucoseFixture fixture;
    fixture.SetSettings(0, 70, 180, 7);
    fixture.ShowDownload(Days({1, 5, 9, 13}));
    int found = -1;
    fixture.Chart().SetOnFindIdx([&](int idx) { found = idx; });
    // Index 1 is day 5, on page 0. The chart moves there, points its callout at it and reports the
    // index.
    fixture.Logbook().FindInChart(1);
    TvmGlucoseChart& vm = fixture.Chart();
    EXPECT_EQ(vm.Navigator().List().Index(), 0);
    EXPECT_EQ(vm.AnnotationIdx(), 1);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(fixture.Analyser().Period().Max, March(5)) << "the Graph statistics follow the page";

    fixture.Sent.clear();
    vm.FindInLogbook();
    // One message names the chart index for the logbook.
    EXPECT_EQ(fixture.Sent, QStringList{enGlucoseChartIdxChange.Name()});
    // Index 4 lies past the last of the four readings.
    vm.SetAnnotationIdx(4);
    fixture.Sent.clear();
    vm.FindInLogbook();
    EXPECT_TRUE(fixture.Sent.isEmpty()) << "an index outside the list is not announced";
}

TEST(GlucoseChart, TargetDialogGetsACopyAndTheKeyIsReadFirst)
{
    TGlucoseFixture fixture;
    fixture.SetSettings(0, 70, 180);
    const qint64 id = fixture.StoreUser(Days({1, 2}), 80, 160);
    fixture.ShowUser(id);
    TUser* edited = nullptr;
    bool confirm = true;
    std::vector<qint64> updated;
    TFixtureSubscriptions dialog;
    // Plays the target dialog: it edits the pointer it is given, saves it and announces the user.
    // Returning false cancels without saving.
    dialog.On(enUserEditHypoHyperDlgOpen, [&](TUser* AUser) {
        edited = AUser;
        if (!confirm)
            return false;
        edited->SetHypo(90);
        DB->UserUpdate(*edited);
        // The dialog's own save announces the change, which reloads every view model's copy.
        MsgRouter->Notify(enUserUpdated, edited->ID());
        return true;
    });
    // A second subscriber counts every enUserUpdated sent, with its user id.
    dialog.On(enUserUpdated, [&](qint64 AUserID) { updated.push_back(AUserID); });
    fixture.Sent.clear();
    fixture.Chart().OpenTargetGlucoseDlg();
    ASSERT_NE(edited, nullptr);
    EXPECT_NE(edited, fixture.Chart().User()) << "the dialog edits a copy of its own";
    // The same user id is announced twice, once from the dialog's save and once more on the
    // confirmed return.
    EXPECT_EQ(fixture.Sent.count(enUserUpdated.Name()), 2);
    EXPECT_EQ(updated, (std::vector<qint64>{id, id}));
    EXPECT_EQ(fixture.Chart().HypoMgdL(), 90);

    // Cancelled, the copy is freed on the way out: the slot keeps no pointer to it.
    confirm = false;
    fixture.Chart().OpenTargetGlucoseDlg();
    EXPECT_THROW(MsgRouter->Payload(enUserEditHypoHyperDlgOpen), EInvalidCast);
}

TEST(GlucoseChart, WithoutAStoredUserTheSettingsDialogEditsTheTargets)
{
    TGlucoseFixture fixture;
    fixture.SetSettings(0, 70, 180);
    fixture.ShowDownload(Days({1}));
    bool confirm = false;
    TFixtureSubscriptions dialog;
    dialog.On(enPreferencesTargetGlucoseDlg, [&] {
        // Hypo is changed even on a cancel. The change is announced only when the dialog returns
        // true.
        DB->Option().SetHypo(60);
        return confirm;
    });
    fixture.Chart().OpenTargetGlucoseDlg();
    EXPECT_EQ(fixture.Sent.count(enPreferencesTargetGlucoseChanged.Name()), 0);
    confirm = true;
    fixture.Chart().OpenTargetGlucoseDlg();
    EXPECT_EQ(fixture.Sent.count(enPreferencesTargetGlucoseChanged.Name()), 1);
    // After the confirmed dialog, the chart reads the new lower target from the settings.
    EXPECT_EQ(fixture.Chart().HypoMgdL(), 60);
}

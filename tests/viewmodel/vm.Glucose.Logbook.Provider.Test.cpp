// The logbook's rows through the grid layer: grouped by day, sorted by value, styled by target class.
#include "viewmodel/vm.Glucose.Logbook.Provider.h"

#include "viewmodel/GlucoseFixture.h"
#include "viewmodel/vm.Glucose.Logbook.h"

#include <gtest/gtest.h>

namespace {

// Stacks the grid layers the way a view uses them: the provider feeds the data model, the filter
// proxy reads the model, and the group model reads the proxy.
struct TChain
{
    // Model is built from Provider, which works only because Provider is declared first and so
    // initialised first.
    explicit TChain(const TvmGlucoseLogbook& vm) : Provider(std::make_shared<TGlucoseLogbookProvider>(vm)), Model(Provider)
    {
        // Assign loads the rows and Reload copies them into the model before the proxy and the
        // grouping attach.
        Provider->Assign();
        Model.Reload();
        Proxy.setSourceModel(&Model);
        Groups.setSourceModel(&Proxy);
        // Rows are grouped by date, and each group's caption is taken from the date column too.
        Groups.SetGroupColumn(TGlucoseLogbookProvider::fDate);
        Groups.SetCaptionColumn(TGlucoseLogbookProvider::fDate);
    }
    std::shared_ptr<TGlucoseLogbookProvider> Provider;
    TGridDataModel Model;
    TGridFilterProxy Proxy;
    TGridGroupModel Groups;
};

// Reads the date column of each top-level row. While grouped, these rows are group captions in the
// form "date: count".
QStringList Captions(const TGridGroupModel& g)
{
    QStringList out;
    for (int r = 0; r < g.rowCount(); ++r)
        out << g.index(r, TGlucoseLogbookProvider::fDate).data().toString();
    return out;
}

} // namespace

TEST(LogbookRows, GroupedByDaySortedByTheCalendarNotTheText)
{
    TGlucoseFixture fixture;
    fixture.SetSettings(0, 70, 180);
    // Two readings on the last day of one year and one on the second day of the next, so text
    // order and calendar order differ.
    fixture.ShowDownload({{EncodeDateTime(2014, 12, 31, 8, 0, 0, 0), 100}, {EncodeDateTime(2014, 12, 31, 21, 0, 0, 0), 60},
                    {EncodeDateTime(2015, 1, 2, 7, 30, 0, 0), 250, 16}});
    TChain c(fixture.Logbook());
    EXPECT_EQ(Captions(c.Groups), QStringList({"12/31/2014: 2", "01/02/2015: 1"}));
    // A descending sort reverses the groups by calendar date, not by caption text.
    c.Groups.sort(TGlucoseLogbookProvider::fDate, Qt::DescendingOrder);
    EXPECT_EQ(Captions(c.Groups), QStringList({"01/02/2015: 1", "12/31/2014: 2"}));

    // Ungrouped, sorted by date: 12/31/2014 comes before 01/02/2015 although its text is greater.
    c.Groups.SetGroupColumn(-1);
    c.Groups.sort(TGlucoseLogbookProvider::fDate, Qt::AscendingOrder);
    EXPECT_EQ(c.Groups.index(2, TGlucoseLogbookProvider::fDate).data().toString(), "01/02/2015");
    // By time of day: 07:30 first, whatever the day.
    c.Groups.sort(TGlucoseLogbookProvider::fTime, Qt::AscendingOrder);
    // The 07:30 reading was third in the list, index 2, and its DataRow role still gives 2 at the
    // top after sorting.
    EXPECT_EQ(c.Groups.index(0, TGlucoseLogbookProvider::fIdx).data(TGridRole::DataRow).toInt(), 2)
        << "a row still names its own reading after sorting";
    // By value: "Lo"/"Hi" texts aside, the numbers order as numbers.
    c.Groups.sort(TGlucoseLogbookProvider::fValue, Qt::AscendingOrder);
    EXPECT_EQ(c.Groups.index(0, TGlucoseLogbookProvider::fValue).data().toString(), "60");
    EXPECT_EQ(c.Groups.index(2, TGlucoseLogbookProvider::fValue).data().toString(), "250");
    // The display text of the event is empty, while the Value role carries the raw flag 16.
    EXPECT_EQ(c.Groups.index(2, TGlucoseLogbookProvider::fEvent).data().toString(), "") << "the event shows only its icon";
    EXPECT_EQ(c.Groups.index(2, TGlucoseLogbookProvider::fEvent).data(TGridRole::Value).toInt(), 16);
}

TEST(LogbookRows, FiltersAndColoursOverEveryValueText)
{
    TGlucoseFixture fixture;
    fixture.SetSettings(0, 70, 180);
    // One reading per value from 1 to 620, each a small step after the last. The flags cycle with
    // the value: 16 when v%3 is 0, 32 when it is 1, and 2 when it is 2.
    std::vector<TReading> readings;
    for (int v = 1; v <= 620; ++v)   // "Lo" below 10, "Hi" above 600
        readings.push_back({March(1) + v / 1000.0, v, v % 3 == 0 ? 16 : v % 3 == 1 ? 32 : 2});
    fixture.ShowDownload(readings);
    TvmGlucoseLogbook& vm = fixture.Logbook();
    TChain c(vm);
    c.Model.SetDynamicStyles(LogbookStyles(vm));
    for (int i = 0; i < static_cast<int>(readings.size()); ++i) {
        const int v = readings[static_cast<size_t>(i)].Value;
        const QVariant colour = c.Model.index(i, TGlucoseLogbookProvider::fTime).data(TGridRole::Foreground);
        // Only values below 70 or above 180 get a foreground colour. Values in between have none,
        // which reads as 0.
        const quint32 expected = v < 70 ? 0xFF1A6CD2u : v > 180 ? 0xFFFA5535u : 0u;
        EXPECT_EQ(colour.isValid() ? colour.toUInt() : 0u, expected) << v;
        const int icon = c.Model.index(i, TGlucoseLogbookProvider::fEvent).data(TGridRole::IconIndex).toInt();
        // The icon index follows the flag: 0 for 16, 1 for 32 and 2 for 2.
        EXPECT_EQ(icon, v % 3 == 0 ? 0 : v % 3 == 1 ? 1 : 2) << v;
    }
    c.Proxy.SetFilters(LogbookFilters(vm));
    EXPECT_EQ(c.Proxy.Filters()[0].Name, "Hypo ( Glucose < 70)");
    c.Proxy.SetFilterActive("Value", 0, true);
    // 69 rows: the values 1 to 69, which lie below 70, counting "Lo" texts as below.
    EXPECT_EQ(c.Proxy.rowCount(), 69);
    c.Proxy.SetFilterActive("Value", 0, false);
    c.Proxy.SetFilterActive("Value", 1, true);
    // Filters across columns combine. The result holds readings above 180 whose flag is 16, the
    // ones where v%3 is 0.
    c.Proxy.SetFilterActive("Event", 0, true);
    int expected = 0;
    for (int v = 181; v <= 620; ++v)
        expected += v % 3 == 0;
    EXPECT_EQ(c.Proxy.rowCount(), expected);
}

TEST(LogbookRows, AnEventWithTwoFlagsShowsNoIcon)
{
    TGlucoseFixture fixture;
    // None of these three flag values gets an icon.
    fixture.ShowDownload({{March(1), 100, 4}, {March(1, 13), 100, 48}, {March(1, 14), 100, 0x12}});
    TChain c(fixture.Logbook());
    c.Model.SetDynamicStyles(LogbookStyles(fixture.Logbook()));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(c.Model.index(i, TGlucoseLogbookProvider::fEvent).data(TGridRole::IconIndex).isValid()) << i;
}

TEST(LogbookRows, AReplacedListIsNotReadPastTheLastReload)
{
    TGlucoseFixture fixture;
    fixture.ShowDownload({{March(1), 100}, {March(2), 110}, {March(3), 120}});
    TChain c(fixture.Logbook());
    // The fixture's list shrinks to one reading without reloading the chain.
    fixture.ShowDownload({{March(1), 100}});   // no reload of the chain yet
    // The model keeps its three rows until the next reload.
    EXPECT_EQ(c.Model.rowCount(), 3);
    // Row 2 lies past the new list. It must show no value text rather than read beyond the
    // replaced list.
    EXPECT_FALSE(c.Model.index(2, TGlucoseLogbookProvider::fValue).data().isValid() &&
                 !c.Model.index(2, TGlucoseLogbookProvider::fValue).data().toString().isEmpty());
}

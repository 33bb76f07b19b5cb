// The page bar: what its buttons and labels show and do, the period dialog from the period label,
// and the chart's own navigator behind it.
#include "view/_frDateNavigator.h"

#include "Accessible.h"

#include "framework/mvw.Services.h"
#include "support/DialogAnswer.h"
#include "view/GlucoseViewFixture.h"
#include "view/_frDateNavigator.PeriodDlg.h"
#include "viewmodel/vm.Glucose.Chart.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

namespace {

// Hosts one frame over its own navigator and records what the navigator reports: OnChange bumps
// Changes on each page move, and OnPagePeriodChange appends each announced period in days to
// Periods, so tests can check both counts and order.
struct TBar
{
    TfrDateNavigator Frame;
    int Changes = 0;
    std::vector<int> Periods;
    TBar()
    {
        Frame.Navigator().OnChange = [this] { ++Changes; };
        Frame.Navigator().OnPagePeriodChange = [this](int days) { Periods.push_back(days); };
        Frame.show();
    }
    // Children are looked up by object name; findChild gives nullptr for a renamed widget, so a
    // wrong name crashes on use instead of failing an expectation.
    QToolButton* Button(const char* name) const { return Frame.findChild<QToolButton*>(name); }
    QLabel* Label(const char* name) const { return Frame.findChild<QLabel*>(name); }
    QSlider* Track() const { return Frame.findChild<QSlider*>("TrackBar"); }
    // Enabled state of First, Prior, Next, Last.
    std::vector<bool> Steps() const
    {
        return {Button("ButtonFirst")->isEnabled(), Button("ButtonPrior")->isEnabled(), Button("ButtonNext")->isEnabled(),
                Button("ButtonLast")->isEnabled()};
    }
    // Feeds a full reload in the frame's BeginUpdate, Add, EndUpdate order: the count goes in
    // first, and each reading gets its position as index and the value 100 + index.
    void Load(int APeriod, const std::vector<TDateTime>& ADates)
    {
        Frame.BeginUpdate(APeriod, static_cast<int>(ADates.size()));
        for (size_t i = 0; i < ADates.size(); ++i)
            Frame.Add(static_cast<int>(i), ADates[i], 100 + static_cast<double>(i));
        Frame.EndUpdate();
    }
};

// Turns day numbers into March dates, so Days({1, 5}) gives the 1st and the 5th of March.
std::vector<TDateTime> Days(std::initializer_list<int> ADays)
{
    std::vector<TDateTime> out;
    for (int d : ADays)
        out.push_back(March(d));
    return out;
}

// Left-clicks the centre of the label's own rectangle; this is how the period and day-unit labels
// are opened below.
void ClickLabel(QLabel* ALabel) { QTest::mouseClick(ALabel, Qt::LeftButton, {}, ALabel->rect().center()); }

} // namespace

TEST(DateNavigatorFrame, StartsDisabledAndShowsTheNewestPageAfterALoad)
{
    TBar b;
    for (const char* name :
        {"ButtonFirst", "ButtonPrior", "ButtonNext", "ButtonLast", "ButtonPageDec", "ButtonPageInc"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(b.Button(name)->isEnabled());
    }
    EXPECT_FALSE(b.Track()->isEnabled());
    // The bar has a height of 25 pixels even before any data.
    EXPECT_EQ(b.Frame.height(), 25);

    // March 1, 5, 9 and 13 with a 7-day period split into two pages: the newest holds indexes 2
    // and 3 (March 9 and 13), the older one holds 0 and 1. FirstPageItem is the newest reading of
    // the current page and LastPageItem the oldest.
    b.Load(7, Days({1, 5, 9, 13}));
    EXPECT_EQ(b.Label("LabelPagePos")->text(), "2/2");
    EXPECT_EQ(b.Label("LabelPagePeriod")->text(), "7");
    EXPECT_EQ(b.Label("LabelDayUnit")->text(), "Day");
    EXPECT_EQ(b.Label("Label1")->text(), "Page");
    EXPECT_EQ(b.Steps(), std::vector<bool>({true, true, false, false})) << "on the last page Next and Last are off";
    // Track position 0 is the 7-day stop, as the table in the next test shows.
    EXPECT_EQ(b.Track()->value(), 0);
    EXPECT_TRUE(b.Track()->isEnabled());
    EXPECT_EQ(b.Frame.FirstPageItem().Index, 3);
    EXPECT_EQ(b.Frame.LastPageItem().Index, 2);
    // Taken after the load, so only the clicks below count towards the change total.
    const int changes = b.Changes;

    // Prior from the newest page lands on page 0, shown 1-based as 1/2, and announces exactly one
    // change.
    QTest::mouseClick(b.Button("ButtonPrior"), Qt::LeftButton);
    EXPECT_EQ(b.Label("LabelPagePos")->text(), "1/2");
    EXPECT_EQ(b.Steps(), std::vector<bool>({false, false, true, true})) << "on page 0 First and Prior are off";
    EXPECT_EQ(b.Changes, changes + 1);
    QTest::mouseClick(b.Button("ButtonLast"), Qt::LeftButton);
    EXPECT_EQ(b.Label("LabelPagePos")->text(), "2/2");
    // First, then Next, walks from page 0 back to the newest page.
    QTest::mouseClick(b.Button("ButtonFirst"), Qt::LeftButton);
    QTest::mouseClick(b.Button("ButtonNext"), Qt::LeftButton);
    EXPECT_EQ(b.Label("LabelPagePos")->text(), "2/2");

    // Readings within one day: one page, the step buttons off, "-" and "+" on.
    b.Load(7, {March(3, 8), March(3, 20)});
    EXPECT_EQ(b.Label("LabelPagePos")->text(), "1/1");
    EXPECT_EQ(b.Steps(), std::vector<bool>(4, false));
    EXPECT_TRUE(b.Button("ButtonPageDec")->isEnabled());
    EXPECT_TRUE(b.Button("ButtonPageInc")->isEnabled());

    // No readings: nothing of the earlier pages stays.
    b.Load(7, {});
    EXPECT_EQ(b.Steps(), std::vector<bool>(4, false));
    EXPECT_FALSE(b.Button("ButtonPageInc")->isEnabled());
    EXPECT_FALSE(b.Track()->isEnabled());
    EXPECT_FALSE(b.Frame.Navigator().HasPages());
}

TEST(DateNavigatorFrame, TrackBarAndPlusMinusChooseTheFixedPeriods)
{
    TBar b;
    // Thirty-one consecutive days with a 14-day period give three pages (14 + 14 + 3 days); the
    // track sits on position 1, the 14-day stop.
    b.Load(14, Days({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}));
    ASSERT_EQ(b.Track()->value(), 1);
    EXPECT_EQ(b.Label("LabelPagePos")->text(), "3/3");
    // Announcements from the load are dropped, so the list holds only those caused by the clicks.
    b.Periods.clear();

    // Each row is one click and what must follow it. The four track positions are 7, 14, 30 and 90
    // days, and the page count follows from 31 days: for example, 7 days give 5 pages (four full
    // weeks and 3 days). Clicking + at 90 or - at 7 leaves everything as it was.
    struct { const char* Button; int Position; int Period; const char* Pages; } steps[] = {
        {"ButtonPageInc", 2, 30, "2/2"}, {"ButtonPageInc", 3, 90, "1/1"}, {"ButtonPageInc", 3, 90, "1/1"},
        {"ButtonPageDec", 2, 30, "2/2"}, {"ButtonPageDec", 1, 14, "3/3"}, {"ButtonPageDec", 0, 7, "5/5"},
        {"ButtonPageDec", 0, 7, "5/5"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << s.Button << " to " << s.Period);
        QTest::mouseClick(b.Button(s.Button), Qt::LeftButton);
        EXPECT_EQ(b.Track()->value(), s.Position) << s.Button << " to " << s.Period;
        EXPECT_EQ(b.Label("LabelPagePeriod")->text(), QString::number(s.Period));
        EXPECT_EQ(b.Label("LabelPagePos")->text(), s.Pages) << "the newest page after the change";
    }
    // The two clicks made at an end stop are absent from the list: seven clicks give five
    // announcements.
    EXPECT_EQ(b.Periods, std::vector<int>({30, 90, 30, 14, 7})) << "announced once per real change";

    // The slider itself.
    b.Track()->setValue(3);
    EXPECT_EQ(b.Label("LabelPagePeriod")->text(), "90");
    EXPECT_EQ(b.Periods.back(), 90);
}

// The period label opens the dialog; a custom period leaves the track bar where it was and makes
// current the page of the reading under the callout. Cancel changes nothing.
TEST(DateNavigatorFrame, PeriodLabelOpensTheDialog)
{
    TBar b;
    b.Load(7, Days({1, 5, 9, 13, 17, 21, 25}));
    int annotation = 1;   // the reading of day 5
    b.Frame.Navigator().OnAnnotationIdxReq = [&] { return annotation; };
    std::vector<int> after;
    b.Frame.Navigator().OnPagePeriodDlgOpenAfter = [&](int idx) { after.push_back(idx); };
    int asked = 0;
    int answer = 10;
    bool ok = true;
    // The frame calls PeriodDlg with the current period by reference; this lambda records it,
    // writes the answer back and returns ok, so no window opens.
    b.Frame.PeriodDlg = [&](int& APeriod) {
        asked = APeriod;
        APeriod = answer;
        return ok;
    };
    // Kept to show that a period off the fixed stops leaves the track where it was.
    const int track = b.Track()->value();

    ClickLabel(b.Label("LabelPagePeriod"));
    EXPECT_EQ(asked, 7);
    EXPECT_EQ(b.Label("LabelPagePeriod")->text(), "10");
    EXPECT_EQ(b.Track()->value(), track);
    // The index from OnAnnotationIdxReq is passed on exactly once to OnPagePeriodDlgOpenAfter.
    EXPECT_EQ(after, std::vector<int>({1}));
    const TPageItem oldest = b.Frame.LastPageItem(), newest = b.Frame.FirstPageItem();
    // With 10-day pages, the page made current must contain reading 1, whatever its other readings
    // are.
    EXPECT_LE(oldest.Index, 1);
    EXPECT_GE(newest.Index, 1);
    EXPECT_EQ(b.Periods.back(), 10);

    // Cancel, and the day-unit label opens it as well.
    ok = false;
    answer = 30;
    const size_t periods = b.Periods.size();
    ClickLabel(b.Label("LabelDayUnit"));
    // The dialog is offered the current period, now 10, not the 7 of the load.
    EXPECT_EQ(asked, 10);
    // Returning false discards the 30 written into APeriod: the label text does not change and
    // nothing is announced.
    EXPECT_EQ(b.Label("LabelPagePeriod")->text(), "10");
    EXPECT_EQ(b.Periods.size(), periods);
}

TEST(DateNavigatorFrame, ThePeriodIsAnnouncedAsItsNumberWithItsUnitBeside)
{
    TBar b;
    b.Load(7, Days({1, 5, 9, 13, 17, 21, 25}));
    QLabel* period = b.Label("LabelPagePeriod");
    // The name is the bare number, and the description is the unit label's trimmed text.
    EXPECT_EQ(AccessibleName(period), "7");
    EXPECT_EQ(period->accessibleDescription(), b.Label("LabelDayUnit")->text().trimmed());
    // + moves 7 to 14, and the accessible name follows the new text.
    QTest::mouseClick(b.Button("ButtonPageInc"), Qt::LeftButton);
    EXPECT_EQ(period->text().trimmed(), "14");
    EXPECT_EQ(AccessibleName(period), "14");
}

// The real dialog from the label: a custom number typed and confirmed with Enter.
TEST(DateNavigatorFrame, RealDialogTakesACustomPeriod)
{
    TBar b;
    b.Load(14, Days({1, 5, 9, 13, 17, 21, 25}));
    // Runs inside the modal dialog that the label opens. With a 14-day period RadioButton4 starts
    // checked, and Enter in the edit confirms 5. reject runs only if Enter left the dialog open,
    // so the click below always returns.
    const TDialogAnswer answer = TDialogAnswer::Run<TfmDatePelkoPeriodDlg>([&](TfmDatePelkoPeriodDlg& dlg) {
        EXPECT_EQ(dlg.windowTitle(), "Period dialog");
        EXPECT_TRUE(dlg.findChild<QRadioButton*>("RadioButton4")->isChecked());
        auto* edit = dlg.findChild<QLineEdit*>("EditPeriod");
        edit->clear();
        QTest::keyClicks(edit, "5");
        QTest::keyClick(edit, Qt::Key_Return);
        if (dlg.isVisible())
            dlg.reject();
    });
    ClickLabel(b.Label("LabelPagePeriod"));
    EXPECT_TRUE(answer.Answered());
    EXPECT_EQ(b.Label("LabelPagePeriod")->text(), "5");
    // 5 is not a fixed stop, so the track stays on position 1 from the load.
    EXPECT_EQ(b.Track()->value(), 1);
}

// Over the chart's navigator: the chart's reload shows in the frame; a frame that goes leaves the
// navigator without hooks into it.
TEST(DateNavigatorFrame, MirrorsTheChartsNavigator)
{
    TGlucoseViewFixture fixture;
    fixture.SetSettings(0, 70, 180, 7);
    TvmGlucoseChart& chart = *VMList->Get<TvmGlucoseChart>();
    {
        TfrDateNavigator frame;
        // The frame is pointed at the chart's navigator instead of its own.
        frame.SetNavigator(&chart.Navigator());
        // The stored readings reach the frame only through the chart navigator's reload.
        fixture.ShowUser(fixture.StoreUser({{March(1), 100}, {March(5), 110}, {March(9), 120}, {March(13), 130}}));
        EXPECT_EQ(frame.findChild<QLabel*>("LabelPagePos")->text(), "2/2");
        // Prior moves the chart to page 0, which covers March 1 and 5, and the chart's annotation
        // goes to index 0.
        QTest::mouseClick(frame.findChild<QToolButton*>("ButtonPrior"), Qt::LeftButton);
        EXPECT_EQ(chart.Navigator().List().Index(), 0);
        EXPECT_EQ(chart.AnnotationIdx(), 0) << "the page's oldest reading";
        EXPECT_TRUE(chart.Period().Contain(March(5)));

        // The person without readings empties it.
        fixture.ShowDownload({});
        EXPECT_FALSE(frame.findChild<QToolButton*>("ButtonPrior")->isEnabled());
        EXPECT_FALSE(frame.findChild<QSlider*>("TrackBar")->isEnabled());
    }
    // Destroying the frame cleared both callbacks it had set on the navigator.
    EXPECT_FALSE(chart.Navigator().OnUIUpdate);
    EXPECT_FALSE(chart.Navigator().OnPeriodDlg);
    // A reload after that must not call into the destroyed frame.
    fixture.ShowUser(fixture.StoreUser({{March(1), 100}}));   // no frame to call
}

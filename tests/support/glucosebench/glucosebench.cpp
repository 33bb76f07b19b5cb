// Times the glucose views over 50,000 readings: the first fill of a person's readings and a page
// change, first through the view models alone (chart, logbook, statistics), then with the chart
// and statistics windows drawn offscreen.
#include "GlucoseFormFixture.h"
#include "support/GlucoseReadings.h"
#include "framework/mMsgRouter.Keys.h"
#include "model/m.Measurements.Glucose.Adapter.h"
#include "support/GlucoseReadings.h"
#include "view/_v.Glucose.Analyser.h"
#include "view/_v.Glucose.Chart.h"
#include "viewmodel/vm.Glucose.Analyser.h"
#include "viewmodel/vm.Glucose.Chart.h"
#include "viewmodel/vm.Glucose.Logbook.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <numeric>
#include <vector>

namespace {

// Large enough that a fill and a page change take measurable time; 50,000 readings at eight a day
// span 6,250 days.
constexpr int kReadings = 50000;
// Even, so PageChanges goes back for half the steps and forward for the other half, and ends on
// the page it started from.
constexpr int kPageChanges = 20;

// Eight readings a day, oldest first, with every meal flag and target class present.
std::vector<TFormReading> Readings()
{
    std::vector<TFormReading> out;
    out.reserve(kReadings);
    const TDateTime first = EncodeDateTime(2008, 1, 1, 0, 0, 0, 0);
    static const int kEvents[] = {0, 0x10, 0x20, 0x02};
    for (int i = 0; i < kReadings; ++i) {
        // Day i / 8, hour 1 + 2.75 * (i % 8): the last reading of a day (i % 8 == 7) is at 20:15,
        // and i = 9 falls on the second day at 03:45.
        const TDateTime at = first + i / 8 + (1.0 + 2.75 * (i % 8)) / 24.0;
        // Values run from 40 to 439 in a scattered order, e.g. i = 11 gives 40 + 407 % 400 = 47;
        // the event repeats the four kEvents values in turn.
        out.push_back({at, 40 + (i * 37) % 400, kEvents[i % 4]});
    }
    return out;
}

// What the main view model sends for a download, the rows made beforehand.
void ShowDownload(const IGlucoseAdaterPtr& AList)
{
    MsgRouter->Notify(enGlucoseFromDevice, AList);
    MsgRouter->Notify(enGlucoseTimeLineDraw);
}

// Wall time of AWork in milliseconds, taken from the monotonic clock so a clock change can't skew
// it.
double Ms(const std::function<void()>& AWork)
{
    const auto start = std::chrono::steady_clock::now();
    AWork();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// ATimes is taken by value, so sorting leaves the caller's vector alone; every caller passes at
// least three times.
void Report(const char* AWhat, std::vector<double> ATimes)
{
    std::sort(ATimes.begin(), ATimes.end());
    const double mean = std::accumulate(ATimes.begin(), ATimes.end(), 0.0) / static_cast<double>(ATimes.size());
    // For an even count the median is the upper middle: 20 runs give ATimes[10], the eleventh
    // smallest.
    std::printf("%-66s mean %8.2f ms  median %8.2f ms  max %8.2f ms  (%zu runs)\n", AWhat, mean,
                ATimes[ATimes.size() / 2], ATimes.back(), ATimes.size());
}

// Pages back from the newest and forth again, each step timed with what follows it.
std::vector<double> PageChanges(TvmGlucoseChart& AChart, const std::function<void()>& AAfter)
{
    std::vector<double> times;
    for (int i = 0; i < kPageChanges; ++i)
        times.push_back(Ms([&] {
            if (i < kPageChanges / 2)
                AChart.Navigator().ButtonPriorClick();
            else
                AChart.Navigator().ButtonNextClick();
            // AAfter runs inside the timed lambda, so a windows' redraw is counted with its page
            // change.
            AAfter();
        }));
    return times;
}

void ViewModels(TGlucoseFormFixture& AFixture, int AUser, const std::vector<TFormReading>& AReadings)
{
    auto& chart = *VMList->Get<TvmGlucoseChart>();
    std::vector<double> fills;
    // Five fills of the same stored person, each call to ShowUser timed on its own.
    for (int i = 0; i < 5; ++i)
        fills.push_back(Ms([&] { AFixture.ShowUser(AUser); }));
    Report("view models: first fill (stored person)", fills);
    auto& analyser = *VMList->Get<TvmGlucoseAnalyser>();
    Report("view models: page change, statistics of all (stored person)", PageChanges(chart, [] {}));
    // Period type 1, the page's statistics in the report names, holds only for the next run; it is
    // set back to 0 so later runs start from the statistics of all.
    analyser.SetPeriodType(1);
    Report("view models: page change, statistics of the page (stored person)", PageChanges(chart, [] {}));
    analyser.SetPeriodType(0);

    // A fresh list each time: a download is never the list shown before.
    std::vector<IGlucoseAdaterPtr> downloads;
    // The adapters are built before any timing starts, so only what the notifications set off is
    // measured.
    for (int i = 0; i < 3; ++i)
        downloads.push_back(std::make_shared<TGlucosePacketAdater>(GlucoseReadings::DownloadRows(AReadings)));
    fills.clear();
    for (const IGlucoseAdaterPtr& list : downloads)
        fills.push_back(Ms([&] { ShowDownload(list); }));
    Report("view models: first fill (download)", fills);
    analyser.SetPeriodType(1);
    Report("view models: page change, statistics of the page (download)", PageChanges(chart, [] {}));
    analyser.SetPeriodType(0);
}

void Windows(TGlucoseFormFixture& AFixture, int AUser)
{
    auto chartForm = std::make_unique<TvGlucoseChart>();
    auto analyserForm = std::make_unique<TvGlucoseAnalyser>();
    // Fixed sizes, so every run draws the same number of pixels.
    chartForm->resize(800, 400);
    analyserForm->resize(723, 400);
    chartForm->show();
    analyserForm->show();
    // Lets the first show and layout finish before anything is timed.
    QApplication::processEvents();
    const auto draw = [&] {
        QApplication::processEvents();
        // repaint paints at once, unlike update, so the drawing falls inside the timed span.
        chartForm->repaint();
        analyserForm->repaint();
    };
    std::vector<double> fills;
    for (int i = 0; i < 5; ++i)
        fills.push_back(Ms([&] {
            AFixture.ShowUser(AUser);
            draw();
        }));
    Report("windows: first fill (stored person)", fills);
    auto& chart = *VMList->Get<TvmGlucoseChart>();
    Report("windows: page change, statistics of all (stored person)", PageChanges(chart, draw));
    VMList->Get<TvmGlucoseAnalyser>()->SetPeriodType(1);
    Report("windows: page change, statistics of the page (stored person)", PageChanges(chart, draw));
}

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before QApplication is constructed; the windows then draw without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // Whatever the fixture writes to the working folder lands in a temporary folder, which is
    // removed when dir goes out of scope.
    QDir::setCurrent(dir.path());

    const std::vector<TFormReading> readings = Readings();
    TGlucoseFormFixture fixture;
    fixture.SetSettings(0, 70, 180, 14);
    int user = 0;
    // Storing is timed once; the handle it returns is the person that every later fill shows.
    std::printf("storing %d readings: %.0f ms\n", kReadings, Ms([&] { user = fixture.StoreUser(readings); }));
    ViewModels(fixture, user, readings);
    Windows(fixture, user);
    return 0;
}

// The readings page over 50,000 and 500,000 readings of one person, the logbook, chart and
// statistics windows shown and painted after every step. One benchmark line per figure:
//   first-fill-50k, first-fill-500k   loading the stored person and drawing the three views
//   peak-rss-500k                     the peak resident memory (MB) after the set-up, the 500k
//                                     person's first fills included
//   page-change-50k                   the slowest of a logbook click, the navigator's Prior and a
//                                     chart pick (each the median of its runs)
//   logbook-sort-date-50k, logbook-sort-value-50k, logbook-filter-on-50k,
//   logbook-filter-off-50k, unit-change-50k
// A folder as the first argument also gets pictures of the page and of both layouts.
#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "model/m.Measurements.Glucose.Adapter.h"
#include "support/BenchLine.h"
#include "view/GlucoseViewFixture.h"
#include "view/_frDateNavigator.h"
#include "view/_v.Glucose.Analyser.h"
#include "view/_v.Glucose.Chart.h"
#include "view/_v.Glucose.Logbook.Grid.h"
#include "view/_v.Glucose.Logbook.h"
#include "view/_v.Glucose.SingleView.h"
#include "view/_v.Glucose.TabView.h"
#include "framework/mGrid.Model.h"
#include "viewmodel/vm.Glucose.Chart.h"
#include "viewmodel/vm.Glucose.Logbook.Provider.h"
#include "viewmodel/vm.Glucose.Logbook.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {


// The offscreen platform warns on every window shown; only the figures belong on the output.
void Quiet(QtMsgType AType, const QMessageLogContext&, const QString& AText)
{
    if (AType != QtWarningMsg && AType != QtInfoMsg && AType != QtDebugMsg)
        std::fprintf(stderr, "%s\n", qPrintable(AText));
}

// About 14 readings a day, oldest first, with every meal flag and target class present.
std::vector<TViewReading> Readings(int ACount)
{
    std::vector<TViewReading> out;
    out.reserve(static_cast<size_t>(ACount));
    const TDateTime start = EncodeDateTime(2015, 1, 1, 0, 0, 0, 0);
    for (int i = 0; i < ACount; ++i)
        out.push_back({start + i * (1.0 / 14.0) + 0.01, 40 + (i * 37) % 281, i % 3 == 0 ? 16 : (i % 3 == 1 ? 32 : 0)});
    return out;
}

// Holds back the paints a window asks for while it lives; the window stays due for them, so the
// next repaint paints them with the rest.
class THeldPaints : public QObject
{
public:
    explicit THeldPaints(QWidget& AWindow) : FWindow(AWindow) { FWindow.installEventFilter(this); }
    ~THeldPaints() override { FWindow.removeEventFilter(this); }

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        return AWatched == &FWindow && AEvent->type() == QEvent::UpdateRequest;
    }

private:
    QWidget& FWindow;
};

// The three views as the readings page places them: the logbook beside the chart over the
// statistics.
struct TPage
{
    QWidget Host;
    TvGlucoseLogbook* Logbook;
    TvGlucoseChart* Chart;
    TvGlucoseAnalyser* Analyser;

    TPage()
    {
        Host.resize(1280, 900);
        auto* row = new QHBoxLayout(&Host);
        Logbook = new TvGlucoseLogbook(&Host);
        auto* right = new QVBoxLayout;
        Chart = new TvGlucoseChart(&Host);
        Analyser = new TvGlucoseAnalyser(&Host);
        right->addWidget(Chart, 1);
        right->addWidget(Analyser, 1);
        row->addWidget(Logbook, 2);
        row->addLayout(right, 3);
        Host.show();
        QApplication::processEvents();
    }

    // What a step set going (posted events, timers, layouts), then the whole page painted once.
    // The paint that the step's own updates asked for is held back into that one: painted first
    // and then again with the page, a logbook or chart the step touched was counted twice.
    void Draw()
    {
        {
            const THeldPaints held(Host);
            QApplication::processEvents();
        }
        Host.repaint();
        QApplication::processEvents();
    }
};

void ClickHeader(TvGlucoseLogbook& ALogbook, int ASection)
{
    QHeaderView* h = ALogbook.Grid()->header();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(ASection) + 12, h->height() / 2));
}

// Median of the three kinds of page change, each run followed by drawing the page.
double PageChange(TPage& APage, int ACount)
{
    TvmGlucoseLogbook& vm = *VMList->Get<TvmGlucoseLogbook>();
    TfrDateNavigator& navigator = *APage.Chart->DateNavigator();
    constexpr int kRounds = 20;
    int r = 0;
    const double click = BenchMedianMs([&] {
        vm.FindInChart((++r * 7919) % ACount);
        APage.Draw();
    }, kRounds);
    navigator.Navigator().ButtonLastClick();
    APage.Draw();
    auto* prior = navigator.findChild<QToolButton*>(QStringLiteral("ButtonPrior"));
    const double step = BenchMedianMs([&] {
        prior->click();
        APage.Draw();
    }, kRounds);
    const double pick = BenchMedianMs([&] {
        MsgRouter->Notify(enGlucoseChartIdxChange, (++r * 6007) % ACount);
        APage.Draw();
    }, kRounds);
    std::fprintf(stderr, "page change: %.2f ms logbook click, %.2f ms navigator Prior, %.2f ms chart pick\n", click, step, pick);
    return std::max({click, step, pick});
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler(Quiet);
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());

    TGlucoseViewFixture fixture;
    fixture.SetSettings(0, 70, 180, 14);
    constexpr int kSmall = 50000, kLarge = 500000;
    QElapsedTimer t;
    t.start();
    const qint64 small = fixture.StoreUser(Readings(kSmall));
    const qint64 large = fixture.StoreUser(Readings(kLarge));
    std::fprintf(stderr, "stored %d and %d readings in %.0f ms (setup)\n", kSmall, kLarge, t.nsecsElapsed() / 1e6);

    BenchPeakRestart();
    TPage page;
    // Each first fill follows an empty download, so the views start from nothing as on opening.
    const auto empty = [&] {
        fixture.ShowDownload({});
        page.Draw();
    };
    const auto fill = [&](int AUser) {
        return [&, AUser] {
            fixture.ShowUser(AUser);
            page.Draw();
        };
    };
    BenchLine("first-fill-500k", BenchMedianMs(fill(large), BenchMinRuns, empty));
    BenchLineMb("peak-rss-500k", BenchPeakRssMb());
    BenchLine("first-fill-50k", BenchMedianMs(fill(small), BenchMinRuns, empty));
    // What of a first fill is the reading list's load, for comparison.
    for (const auto& [name, user] : {std::pair{"50k", small}, std::pair{"500k", large}})
        std::fprintf(stderr, "load of the reading list alone, %s: %.2f ms\n", name,
                     BenchMedianMs([user = user] { TGlucoseDbAdater list(user); }));
    fixture.ShowUser(small);
    page.Draw();

    BenchLine("page-change-50k", PageChange(page, kSmall));

    using F = TGlucoseLogbookProvider;
    TvGlucoseLogbook& logbook = *page.Logbook;
    BenchLine("logbook-sort-date-50k", BenchMedianMs([&] {
        ClickHeader(logbook, F::fDate);
        page.Draw();
    }));
    BenchLine("logbook-sort-value-50k", BenchMedianMs([&] {
        ClickHeader(logbook, F::fValue);
        page.Draw();
    }));
    // Back to the date order for the filters.
    while (logbook.Grid()->header()->sortIndicatorSection() != F::fDate ||
           logbook.Grid()->header()->sortIndicatorOrder() != Qt::AscendingOrder)
        ClickHeader(logbook, F::fDate);
    page.Draw();

    // The "below target" filter of the glucose column, switched as its menu item does.
    const auto below = [&](bool AOn) {
        if (logbook.Filters()->Filters().front().Active != AOn)
            logbook.FilterMenu(QStringLiteral("Value"))->findChild<QAction*>(QStringLiteral("Filter0"))->trigger();
        page.Draw();
    };
    BenchLine("logbook-filter-on-50k", BenchMedianMs([&] { below(true); }, BenchMinRuns, [&] { below(false); }));
    BenchLine("logbook-filter-off-50k", BenchMedianMs([&] { below(false); }, BenchMinRuns, [&] { below(true); }));
    below(false);

    // The preferences dialog stores the unit, then announces the change; only the announcement
    // and the drawing are timed.
    BenchLine("unit-change-50k", BenchMedianMs([&] {
        MsgRouter->Notify(enPreferencesChanged);
        page.Draw();
    }, BenchMinRuns, [&] {
        const bool mmol = DB->Option().GlucoseUnit() == TGlucoseUnit::guMmolL;
        DB->Option().SetGlucoseUnit(mmol ? TGlucoseUnit::guMgdL : TGlucoseUnit::guMmolL);
        DB->OptionUpdate();
    }));

    if (argc > 1) {
        const QString shots = QString::fromLocal8Bit(argv[1]);
        QDir().mkpath(shots);
        page.Host.grab().save(shots + QStringLiteral("/readings-page.png"));
        TvGlucoseSingleView single;
        single.PlaceOnForms();
        single.show();
        QApplication::processEvents();
        single.grab().save(shots + QStringLiteral("/single-layout.png"));
        TvGlucoseTabView tabs;
        tabs.PlaceOnForms();
        tabs.show();
        QApplication::processEvents();
        tabs.grab().save(shots + QStringLiteral("/tab-layout.png"));
    }
    return 0;
}

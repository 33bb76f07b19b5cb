// 50,000 readings of one person: how long the first fill of the readings page takes (logbook,
// navigator, chart and statistics view models) and how long a page change takes (a logbook click
// or a navigator step: the chart's page, the statistics of the new period, the logbook selection).
#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "view/GlucoseViewBench.h"
#include "view/_frDateNavigator.h"
#include "view/_v.Glucose.Logbook.h"
#include "view/_v.Glucose.SingleView.h"
#include "view/_v.Glucose.TabView.h"
#include "viewmodel/vm.Glucose.Analyser.h"
#include "viewmodel/vm.Glucose.Chart.h"
#include "viewmodel/vm.Glucose.Logbook.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

double Ms(const QElapsedTimer& ATimer) { return ATimer.nsecsElapsed() / 1e6; }

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 50000;
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());

    TGlucoseViewBench bench;
    bench.SetSettings(0, 70, 180, 14);
    // About 14 readings a day over ten years.
    std::vector<TViewReading> readings;
    readings.reserve(static_cast<size_t>(count));
    const TDateTime start = EncodeDateTime(2015, 1, 1, 0, 0, 0, 0);
    for (int i = 0; i < count; ++i)
        readings.push_back({start + i * (1.0 / 14.0) + 0.01, 40 + (i * 37) % 281, i % 3 == 0 ? 16 : (i % 3 == 1 ? 32 : 0)});
    QElapsedTimer t;
    t.start();
    const int id = bench.StoreUser(readings);
    std::printf("store %d readings: %.0f ms (setup, not measured)\n", count, Ms(t));

    QWidget host;
    host.resize(900, 700);
    auto* layout = new QVBoxLayout(&host);
    auto* navigator = new TfrDateNavigator(&host);
    navigator->SetNavigator(&VMList->Get<TvmGlucoseChart>()->Navigator());
    auto* logbook = new TvGlucoseLogbook(&host);
    layout->addWidget(navigator);
    layout->addWidget(logbook, 1);
    host.show();
    QApplication::processEvents();

    // First fill: the person's readings reach every glucose view model and the page is painted.
    t.restart();
    MsgRouter->Notify<int>(QString::fromLatin1(enUserAssigned), id);
    const double assigned = Ms(t);
    t.restart();
    auto list = std::make_shared<TGlucoseDbAdater>(id);
    MsgRouter->Notify<IGlucoseAdaterPtr>(QString::fromLatin1(enGlucoseFromUser), list);
    const double loaded = Ms(t);
    t.restart();
    MsgRouter->Notify(QString::fromLatin1(enGlucoseTimeLineDraw));
    host.repaint();
    QApplication::processEvents();
    const double drawn = Ms(t);
    std::printf("first fill: %.1f ms (drawing the readings: logbook, navigator, chart and statistics, painted)\n", drawn);
    std::printf("  before it: %.1f ms loading the person in each glucose view model, %.1f ms the reading list\n", assigned, loaded);

    // Page changes: a logbook click on a reading of another page, and the navigator's Prior.
    TvmGlucoseLogbook& vm = *VMList->Get<TvmGlucoseLogbook>();
    const int rounds = 20;
    t.restart();
    for (int r = 0; r < rounds; ++r) {
        vm.FindInChart((r * 7919) % count);
        host.repaint();
        QApplication::processEvents();
    }
    const double click = Ms(t) / rounds;
    auto* prior = navigator->findChild<QToolButton*>(QStringLiteral("ButtonPrior"));
    navigator->Navigator().ButtonLastClick();
    t.restart();
    for (int r = 0; r < rounds; ++r) {
        prior->click();
        host.repaint();
        QApplication::processEvents();
    }
    const double step = Ms(t) / rounds;
    t.restart();
    for (int r = 0; r < rounds; ++r) {
        MsgRouter->Notify<int>(QString::fromLatin1(enGlucoseChartIdxChange), (r * 6007) % count);
        host.repaint();
        QApplication::processEvents();
    }
    const double chartPick = Ms(t) / rounds;
    std::printf("page change: %.1f ms (logbook click to another page), %.1f ms (navigator Prior), %.1f ms (chart pick to logbook row)\n",
                click, step, chartPick);
    // With a folder: pictures of the page and of both layouts (stand-ins for chart and statistics).
    if (argc > 2) {
        const QString shots = QString::fromLocal8Bit(argv[2]);
        QDir().mkpath(shots);
        navigator->Navigator().ButtonLastClick();
        QApplication::processEvents();
        host.grab().save(shots + QStringLiteral("/logbook-navigator.png"));
        TvFormWidget chart(nullptr, QStringLiteral("TvGlucoseChart"));
        auto* chartLayout = new QVBoxLayout(&chart);
        auto* bar = new TfrDateNavigator(&chart);
        bar->SetNavigator(&VMList->Get<TvmGlucoseChart>()->Navigator());
        chartLayout->addWidget(bar);
        chartLayout->addWidget(new QLabel(QStringLiteral("chart stand-in"), &chart), 1);
        TvFormWidget analyser(nullptr, QStringLiteral("TvGlucoseAnalyser"));
        (new QVBoxLayout(&analyser))->addWidget(new QLabel(QStringLiteral("statistics stand-in"), &analyser));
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
        bar->SetNavigator(nullptr);
    }
    std::printf("pages: %d of %d days\n", VMList->Get<TvmGlucoseChart>()->Navigator().List().Count(),
                VMList->Get<TvmGlucoseChart>()->Navigator().PagePeriod());
    return 0;
}

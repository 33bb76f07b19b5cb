// Opens the user list page over 1,000 stored persons (two meters and 30 readings each) and prints
// how long the load and the first paint took, each run and their median. Exit code 1 when the
// median is over the budget of 200 ms.
#include "model/_svc.DB.h"
#include "support/BenchLine.h"
#include "support/UnitsFixture.h"
#include "support/UserFixture.h"
#include "view/_v.UserList.Form.h"
#include "view/_v.UserList.Grid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int persons = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;
    const double budgetMs = 200.0;

    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    TUnitsFixture fixture;
    for (int i = 0; i < persons; ++i)
        StorePerson({QStringLiteral("First%1").arg(i), QStringLiteral("Last%1").arg(i), 30,
                     {EncodeDateTime(2020 + i % 5, 1 + i % 12, 1 + i % 28, 9, 0, 0, 0), EncodeDateTime(2019, 6, 1, 0, 0, 0, 0)},
                     QStringLiteral("1970-01-01 00:00:00.000")});

    const int runs = std::max(1, argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 7);
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        TvUserListForm form;
        form.resize(1020, 492);
        QElapsedTimer clock;
        clock.start();
        form.show();
        form.Load(true);
        form.Grid()->viewport()->repaint();
        QCoreApplication::processEvents();
        const double ms = clock.nsecsElapsed() / 1e6;
        times.push_back(ms);
        std::printf("run %d: user list with %d persons opened in %.1f ms\n", run + 1, persons, ms);
    }
    const double median = BenchMedian(times);
    if (persons == 1000 && runs >= BenchMinRuns)
        BenchLine("userlist-1000", median);
    std::sort(times.begin(), times.end());
    std::printf("median: %.1f ms, best %.1f ms, worst %.1f ms of %d runs (budget %.0f ms)\n", median, times.front(),
                times.back(), runs, budgetMs);
    return median <= budgetMs ? 0 : 1;
}

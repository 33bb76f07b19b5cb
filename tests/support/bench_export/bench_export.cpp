// Exporting 50,000 readings of a stored person to each format, in English and in Korean (another
// code page for the CSV): the median of several runs of the export's file write, as the dialog's
// OK runs it. Usage: bench_export [readings] [runs].
#include "viewmodel/ExportBench.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 50000;
    const int runs = std::max(1, argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 7);
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());

    std::vector<TReading> readings;
    readings.reserve(static_cast<size_t>(count));
    const TDateTime start = EncodeDateTime(2020, 1, 1, 0, 0, 0, 0);
    for (int i = 0; i < count; ++i)
        readings.push_back({IncSecond(start, static_cast<qint64>(i) * 3000), 60 + i % 300, i % 3 == 0 ? 0x10 : (i % 3 == 1 ? 0x20 : 0)});

    for (const auto& [language, name] : {std::pair{1, "English"}, std::pair{0, "Korean"}}) {
        TExportBench b(language);
        b.ShowUser(b.StoreUser(readings));
        for (const auto fmt : {TOutputFmt::ofCsv, TOutputFmt::ofExcel}) {
            const QString file = QDir::current().absoluteFilePath(fmt == TOutputFmt::ofCsv ? "bench.csv" : "bench.xls");
            std::vector<double> times;
            qint64 size = 0;
            for (int r = 0; r < runs; ++r) {
                QFile::remove(file);
                b.Open(fmt, 0, [&](TvmGlucoseExportDlg& vm) {
                    vm.SetExportFileName(file);
                    QElapsedTimer t;
                    t.start();
                    vm.Export(TExportKind::ekFile, TExportPeriod::epComplete, fmt);
                    times.push_back(t.nsecsElapsed() / 1e6);
                    return true;
                });
                size = QFileInfo(file).size();
            }
            std::sort(times.begin(), times.end());
            std::printf("export of %d readings to %s (%s): median %.1f ms, best %.1f ms, worst %.1f ms (%d runs), %lld bytes\n", count,
                        fmt == TOutputFmt::ofCsv ? "CSV" : "XML", name, times[times.size() / 2], times.front(), times.back(), runs,
                        static_cast<long long>(size));
        }
    }
    return 0;
}

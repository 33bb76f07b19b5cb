// Exporting 50,000 readings to each format: the figures are printed; the bound only catches a
// writer that went quadratic.
#include "viewmodel/ExportFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>

TEST(GlucoseExportBench, FiftyThousandReadingsToEachFormat)
{
    TExportFixture fixture;
    std::vector<TReading> readings;
    const TDateTime start = EncodeDateTime(2020, 1, 1, 0, 0, 0, 0);
    for (int i = 0; i < 50000; ++i)
        readings.push_back({IncSecond(start, static_cast<qint64>(i) * 3000), 60 + i % 300, i % 3 == 0 ? 0x10 : 0x20});
    fixture.ShowDownload(readings);
    for (const auto fmt : {TOutputFmt::ofCsv, TOutputFmt::ofExcel}) {
        SCOPED_TRACE(fmt == TOutputFmt::ofCsv ? "CSV" : "XML");
        const QString file = QDir::currentPath() + (fmt == TOutputFmt::ofCsv ? "/bench.csv" : "/bench.xls");
        QElapsedTimer timer;
        qint64 ms = 0;
        // The timer runs inside the callback around Export only, so opening the dialog is not
        // timed. Returning true confirms it.
        fixture.Open(fmt, 0, [&](TvmGlucoseExportDlg& vm) {
            vm.SetExportFileName(file);
            timer.start();
            vm.Export(TExportKind::ekFile, TExportPeriod::epComplete, fmt);
            ms = timer.elapsed();
            return true;
        });
        std::printf("export of 50000 readings to %s: %lld ms, %lld bytes\n", fmt == TOutputFmt::ofCsv ? "CSV" : "XML",
                    static_cast<long long>(ms), static_cast<long long>(QFileInfo(file).size()));
        // A linear writer stays far under a minute for 50,000 rows, while a quadratic one would
        // not.
        EXPECT_LT(ms, 60000);
    }
}

// A person with 50,000 stored readings on screen: how long the report takes from the person's
// "Report" to a written PDF (the dialog made and its page prepared, then the PDF written), as the
// program runs it, and the median of several runs; then the PDF of a one-week page beside that of
// a page of the readings' whole period, in time and size. Usage: bench_report [readings] [runs]
// [folder]: with a folder, the week's and the whole period's PDFs are kept there to look into.
#include "framework/mMsgRouter.Keys.h"
#include "support/BenchLine.h"
#include "framework/mvw.Services.h"
#include "platform/mUtils.Desktop.h"
#include "view/GlucoseViewFixture.h"
#include "view/_v.Glucose.Chart.h"
#include "view/_v.Glucose.ReportDlg.Chart.h"
#include "view/_v.Glucose.ReportDlg.h"
#include "viewmodel/vm.Glucose.ReportDlg.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double Ms(const QElapsedTimer& ATimer) { return ATimer.nsecsElapsed() / 1e6; }

void Report(const char* AWhat, std::vector<double> ATimes)
{
    std::sort(ATimes.begin(), ATimes.end());
    std::printf("%-52s median %8.1f ms  best %8.1f ms  worst %8.1f ms  (%zu runs)\n", AWhat, ATimes[ATimes.size() / 2],
                ATimes.front(), ATimes.back(), ATimes.size());
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 50000;
    if (count <= 0) {
        std::fprintf(stderr, "usage: bench_report [READINGS [RUNS [FOLDER]]]\n");
        return 2;
    }
    const int runs = std::max(BenchMinRuns, argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 7);
    const QString keep = argc > 3 ? QDir(QString::fromLocal8Bit(argv[3])).absolutePath() : QString();
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    QDir().mkpath(QStringLiteral("docs"));
    SetPublicDocumentsFolder(QDir::current().absoluteFilePath(QStringLiteral("docs")));

    TGlucoseViewFixture fixture;
    fixture.SetSettings(0, 70, 180, 14);
    // Twelve readings a day, as many days as it takes.
    std::vector<TViewReading> readings = Months((count + 359) / 360, 12);
    readings.resize(std::min(readings.size(), static_cast<size_t>(count)));
    const qint64 id = fixture.StoreUser(readings);
    // The forms that draw the chart and the pies for the page, as the program has them.
    TvGlucoseChart chart;
    TvGlucoseReportDlgChart pies;
    fixture.ShowUser(id);
    QApplication::processEvents();

    auto& vm = *VMList->Get<TvmGlucoseReportDlg>();
    struct TRun
    {
        std::vector<double> Opened, Written, Total;
        qint64 Size = 0;
    };
    // The report of the page on screen, ARuns times, as the person's "Report" runs it.
    const auto report = [&](int ARuns, const QString& AKeptName = QString()) {
        TRun run;
        QString file;
        vm.SetOnOpen([&] {
            QElapsedTimer t;
            t.start();
            TvGlucosePrintDlg dialog;
            run.Opened.push_back(Ms(t));
            t.restart();
            dialog.ExportPDF(file, false);
            run.Written.push_back(Ms(t));
            run.Size = QFileInfo(file).size();
            if (!keep.isEmpty() && !AKeptName.isEmpty()) {
                QFile::remove(keep + '/' + AKeptName);
                QFile::copy(file, keep + '/' + AKeptName);
            }
            QFile::remove(file);
            return false;
        });
        for (int r = 0; r < ARuns; ++r) {
            QElapsedTimer t;
            t.start();
            MsgRouter->Notify(enGlucoseReportDlgBegin);
            MsgRouter->Notify(enGlucoseReportDlgOpen);
            run.Total.push_back(Ms(t));
        }
        return run;
    };
    const TRun fortnight = report(runs);
    std::printf("report of %d readings, PDF of %lld bytes\n", static_cast<int>(readings.size()),
        static_cast<long long>(fortnight.Size));
    Report("dialog made, page prepared", fortnight.Opened);
    Report("PDF written", fortnight.Written);
    Report("from \"Report\" to the written PDF", fortnight.Total);
    const QString readingsName = count % 1000 == 0 ? QStringLiteral("%1k").arg(count / 1000) : QString::number(count);
    BenchLine(("report-pdf-" + readingsName).toStdString().c_str(), BenchMedian(fortnight.Written));

    // A page of one week beside a page of every reading (the period all of them span): the whole
    // period's PDF is to be no more than three times the week's in size and in writing time.
    fixture.SetSettings(0, 70, 180, 7);
    fixture.ShowUser(id);
    QApplication::processEvents();
    const TRun week = report(runs, QStringLiteral("week.pdf"));
    const auto [first, last] = std::minmax_element(
        readings.begin(), readings.end(), [](const TViewReading& a, const TViewReading& b) { return a.Date < b.Date; });
    fixture.SetSettings(0, 70, 180, static_cast<int>(last->Date - first->Date) + 2);
    fixture.ShowUser(id);
    QApplication::processEvents();
    const TRun whole = report(runs, QStringLiteral("whole-period.pdf"));
    BenchLine("report-pdf-week", BenchMedian(week.Written));
    BenchLine(("report-pdf-" + readingsName + "-whole-period").toStdString().c_str(), BenchMedian(whole.Written));
    std::printf("size report-pdf-week %lld bytes\nsize report-pdf-%s-whole-period %lld bytes (%.2f times the week's; "
                "written in %.2f times its time)\n",
        static_cast<long long>(week.Size), qPrintable(readingsName), static_cast<long long>(whole.Size),
        week.Size > 0 ? static_cast<double>(whole.Size) / week.Size : 0.0,
        BenchMedian(week.Written) > 0 ? BenchMedian(whole.Written) / BenchMedian(week.Written) : 0.0);
    return 0;
}

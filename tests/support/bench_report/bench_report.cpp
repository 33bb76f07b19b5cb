// A person with 50,000 stored readings on screen: how long the report takes from the person's
// "Report" to a written PDF (the dialog made and its page prepared, then the PDF written), as the
// program runs it, and the median of several runs. Usage: bench_report [readings] [runs].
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
    const int runs = std::max(BenchMinRuns, argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 7);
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
    std::vector<double> opened, written, total;
    QString file;
    qint64 size = 0;
    vm.SetOnOpen([&] {
        QElapsedTimer t;
        t.start();
        TvGlucosePrintDlg dialog;
        opened.push_back(Ms(t));
        t.restart();
        dialog.ExportPDF(file, false);
        written.push_back(Ms(t));
        size = QFileInfo(file).size();
        QFile::remove(file);
        return false;
    });
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        MsgRouter->Notify(enGlucoseReportDlgBegin);
        MsgRouter->Notify(enGlucoseReportDlgOpen);
        total.push_back(Ms(t));
    }
    std::printf("report of %d readings, PDF of %lld bytes\n", static_cast<int>(readings.size()), static_cast<long long>(size));
    Report("dialog made, page prepared", opened);
    Report("PDF written", written);
    Report("from \"Report\" to the written PDF", total);
    const QString readingsName = count % 1000 == 0 ? QStringLiteral("%1k").arg(count / 1000) : QString::number(count);
    BenchLine(("report-pdf-" + readingsName).toStdString().c_str(), BenchMedian(written));
    return 0;
}

// Peak memory of the program with a person's report and the header/footer editor open, once with
// the shipped header picture and once with a 5790 x 5790 PNG of about 110 KB as the header. Each
// case runs in a process of its own, so that its peak is its own. Usage: bench_pictures.
#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "platform/mUtils.Desktop.h"
#include "view/GlucoseViewFixture.h"
#include "view/_v.Glucose.Chart.h"
#include "view/_v.Glucose.Report.BgImgDlg.h"
#include "view/_v.Glucose.ReportDlg.Chart.h"
#include "view/_v.Glucose.ReportDlg.h"
#include "viewmodel/vm.Glucose.Report.BgImgDlg.h"
#include "viewmodel/vm.Glucose.ReportDlg.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {


// A white square with a few lines: many pixels, few bytes.
void WriteBigHeader(const QString& AFileName)
{
    QImage picture(5790, 5790, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 0; y < picture.height(); y += 50)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(0x20, 0x40, 0x90));
    picture.save(AFileName, "PNG", 9);
}

// The report with the editor open over it, as the person has them; AHeader is the person's header
// picture, none for the shipped one.
int Run(int argc, char** argv, const QString& AHeader)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    if (!AHeader.isEmpty())
        QFile::copy(AHeader, QStringLiteral("Header.bmp"));
    QApplication app(argc, argv);
    QDir().mkpath(QStringLiteral("docs"));
    SetPublicDocumentsFolder(QDir::current().absoluteFilePath(QStringLiteral("docs")));
    TGlucoseViewFixture fixture;
    fixture.SetSettings(0, 70, 180, 14);
    const qint64 id = fixture.StoreUser(Months(3, 4));
    TvGlucoseChart chart;
    TvGlucoseReportDlgChart pies;
    fixture.ShowUser(id);
    QApplication::processEvents();

    auto& bands = *VMList->Get<TvmBgImgDlg>();
    bands.SetOnOpen([] {
        TvBgImgEditDlg editor;
        editor.show();
        editor.grab();
        QApplication::processEvents();
        return false;
    });
    VMList->Get<TvmGlucoseReportDlg>()->SetOnOpen([] {
        TvGlucosePrintDlg report;
        report.show();
        report.grab();
        QApplication::processEvents();
        MsgRouter->Excute(enHeadFootSettingDlgOpen);
        return false;
    });
    MsgRouter->Notify(enGlucoseReportDlgBegin);
    MsgRouter->Notify(enGlucoseReportDlgOpen);
    std::printf("header band: %dx%d\n", bands.HeadImg().width(), bands.HeadImg().height());
    std::fflush(stdout);
    return 0;
}

long PeakKb(int argc, char** argv, const QString& AHeader)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0)
        _exit(Run(argc, argv, AHeader));
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss : -1;
}

} // namespace

int main(int argc, char** argv)
{
    // Made here, before either case starts, so that making it counts in neither.
    QTemporaryDir pictures;
    const QString header = pictures.filePath(QStringLiteral("big.png"));
    WriteBigHeader(header);
    std::printf("header picture: %lld bytes\n", static_cast<long long>(QFileInfo(header).size()));
    const long shipped = PeakKb(argc, argv, QString());
    const long big = PeakKb(argc, argv, header);
    std::printf("peak with the shipped header picture: %.1f MB\n", shipped / 1024.0);
    std::printf("peak with a 5790 x 5790 header picture: %.1f MB\n", big / 1024.0);
    std::printf("ratio %.2f\n", shipped > 0 ? static_cast<double>(big) / shipped : 0.0);
    return 0;
}

#include "support/TestMain.h"
#include "support/TestScreens.h"

#include "device/mWyvex.Dll.h"
#include "framework/mLog.CodeSite.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "model/svc.h"
#include "view/mvw.Application.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStyle>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

void UseTestFolder(const QString& ARoot)
{
    for (const char* sub : {"home", "data", "config", "cache", "runtime"})
        QDir(ARoot).mkpath(sub);
    qputenv("HOME", (ARoot + "/home").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (ARoot + "/data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (ARoot + "/config").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (ARoot + "/cache").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (ARoot + "/runtime").toLocal8Bit());
    // Qt ignores a runtime folder that others may read.
    QFile::setPermissions(ARoot + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Never the data of the person running the tests.
    qunsetenv("VELTRANA_DATA_DIR");
    QDir::setCurrent(ARoot);
}

namespace {

// Gives each test a fresh folder and, after it, puts back what a test may have left in the
// process: the registries, the log sink, the device-socket factory, the reader library's file name
// and the application's look (style, palette, style sheet, font). A test that leaves the registries or
// the database module behind is named on stderr, since the next test would otherwise inherit them.
class TTestFolders : public ::testing::EmptyTestEventListener
{
public:
    explicit TTestFolders(QString AProcessRoot)
        : FProcessRoot(std::move(AProcessRoot)), FStyle(QApplication::style()->name()), FFont(QApplication::font())
    {
    }

    void OnTestStart(const ::testing::TestInfo&) override
    {
        FDir = std::make_unique<QTemporaryDir>(FProcessRoot + "/test-XXXXXX");
        if (!FDir->isValid()) {
            std::fprintf(stderr, "cannot make a test folder under %s\n", qPrintable(FProcessRoot));
            std::abort();
        }
        UseTestFolder(FDir->path());
    }

    void OnTestEnd(const ::testing::TestInfo& AInfo) override
    {
        if (MsgRouter || VMList || ServiceList || DB)
            std::fprintf(stderr, "%s.%s left the registries or the database module behind\n",
                         AInfo.test_suite_name(), AInfo.name());
        ServicesFinalize();
        LogFinalize();
        SetDeviceSocketFactory(nullptr);
        TWyvexDll::Finalize();
        TWyvexDll::SetLibraryFile(QString());
        if (!qApp->styleSheet().isEmpty() || qApp->property("veltranaStyle").isValid()) {
            qApp->setStyleSheet(QString());
            qApp->setProperty("veltranaStyle", QVariant());
            QApplication::setStyle(FStyle);
            QApplication::setPalette(QApplication::style()->standardPalette());
        }
        if (QApplication::font() != FFont)
            QApplication::setFont(FFont);
        UseTestFolder(FProcessRoot);
        FDir.reset();
    }

private:
    QString FProcessRoot;
    QString FStyle;
    QFont FFont;
    std::unique_ptr<QTemporaryDir> FDir;
};

// The sanitizers' options, the same whoever starts the test program (ctest, a debugger, by hand).
// The leak check reports every leak the suppressions do not name. The runtime's tracking of dynamic
// thread-local blocks misreads this glibc's thread vectors once a library with such blocks has come
// and gone, and the leak check then dies on a stale range; it is left off.
#define VELTRANA_ASAN_OPTIONS "detect_leaks=1:abort_on_error=0:detect_odr_violation=0:intercept_tls_get_addr=0"
#define VELTRANA_LSAN_OPTIONS "suppressions=" VELTRANA_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0"
#define VELTRANA_UBSAN_OPTIONS "print_stacktrace=1:halt_on_error=1"

// The programs a test starts (the built program, the scripted meter) inherit the same options.
void ExportSanitizerOptions()
{
    qputenv("ASAN_OPTIONS", VELTRANA_ASAN_OPTIONS);
    qputenv("LSAN_OPTIONS", VELTRANA_LSAN_OPTIONS);
    qputenv("UBSAN_OPTIONS", VELTRANA_UBSAN_OPTIONS);
}

// The offscreen platform with the screens of TestScreens.h: the primary one as the platform's
// own default, and beside it the two screen sizes every window must fit.
bool UseTestScreens(const QString& AFile)
{
    QFile file(AFile);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QJsonArray screens;
    for (const TTestScreen& s : kTestScreens)
        screens.append(QJsonObject{{"name", QString::fromLatin1(s.Name)}, {"x", s.X}, {"y", 0}, {"width", s.Width}, {"height", s.Height}});
    file.write(QJsonDocument(QJsonObject{{"screens", screens}}).toJson());
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + AFile).toLocal8Bit());
    return true;
}

} // namespace

// Read by the sanitizer runtimes of this process before main.
extern "C" const char* __asan_default_options() { return VELTRANA_ASAN_OPTIONS; }
extern "C" const char* __lsan_default_options() { return VELTRANA_LSAN_OPTIONS; }
extern "C" const char* __ubsan_default_options() { return VELTRANA_UBSAN_OPTIONS; }

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ExportSanitizerOptions();
    // The process's own folder, used outside the tests (start, end, static objects); each test
    // gets a folder of its own inside it.
    QTemporaryDir dir(QDir::tempPath() + "/veltrana-test-XXXXXX");
    if (!dir.isValid())
        return 2;
    if (!UseTestScreens(dir.filePath(QStringLiteral("screens.json"))))
        return 2;
    UseTestFolder(dir.path());
    TvApplication app(argc, argv);   // with the program's default error handler
    ::testing::UnitTest::GetInstance()->listeners().Append(new TTestFolders(dir.path()));
    const int result = RUN_ALL_TESTS();
    QDir::setCurrent(QDir::tempPath());
    return result;
}

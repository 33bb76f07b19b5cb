#include "VeltranaDMS.Units.h"

#include "framework/mProcess.Linux.h"
#include "framework/mProgramFolder.h"
#include "model/_svc.DB.h"
#include "model/_svc.i18n.h"
#include "model/m.BgImgSentence.Common.h"
#include "view/_v.Glucose.ReportDlg.Chart.h"
#include "view/_v.Main.h"
#include "view/mvw.Application.h"
#include "view/mvw.Openers.h"
#include "view/mvw.StartupViews.h"
#include "view/mvw.Style.h"
#include "view/mvw.vForm.Owner.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <unistd.h>

namespace {

// A start that cannot go on: told on the error output (for whoever started it from a terminal or
// a script) and in a message box.
void StartFailed(const QString& AText)
{
    std::fprintf(stderr, "VeltranaDMS: %s\n", qPrintable(AText));
    QMessageBox::critical(nullptr, ApplicationTitle(), AText);
}

// The database and mapping files are opened by bare name, so the data folder is the working one.
// A folder made here is the person's alone: it holds their health data. False when the start
// cannot go on.
bool DataFolderEnter()
{
    const QString dataFolder = ProgramDataFolder();
    // Nowhere else: the folder the program was started from may hold the person's own files.
    QString folderFailure;
    if (!ProgramDataFolderMake(folderFailure)) {
        StartFailed(QStringLiteral("The data folder \"%1\" cannot be made: %2.").arg(dataFolder, folderFailure));
        return false;
    }
    if (chdir(QFile::encodeName(dataFolder).constData()) != 0) {
        StartFailed(QStringLiteral("The data folder \"%1\" cannot be entered: %2.")
                        .arg(dataFolder, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    return true;
}

// What would stop the start (the data folder, its files, the database) is looked at before any
// other copy is ended, so that a copy that refuses leaves the one running as it is. Nothing is
// opened or changed here: another copy may be using the database.
bool DataFilesTrusted()
{
    try {
        TDB::StartCheck({QFileInfo(HeaderUserImgFileName()).fileName(), QFileInfo(FooterUserImgFileName()).fileName()});
    } catch (const Exception& e) {
        StartFailed(e.Message());
        return false;
    }
    return true;
}

// Never beside another copy: without the lock nothing may touch the database. False, with the
// exit code, when this copy ends here; a copy told to end says nothing.
bool SingleInstanceHold(int& AExitCode)
{
    QString lockFailure;
    switch (StartSingleInstance(&lockFailure)) {
    case TInstanceStart::Held: return true;
    case TInstanceStart::ToldToEnd: AExitCode = 0; return false;
    case TInstanceStart::Refused:
        StartFailed(lockFailure);
        AExitCode = 1;
        return false;
    }
    return true;
}

// Data modules and windows, created after every unit and destroyed, newest first, before any unit
// is finalised. In order: TDB, Ti18n, then the start-up views (TvMain first, so the main window)
// and the hidden report-chart form. The event loop's exit code.
int Run(TvApplication& AApp)
{
    std::unique_ptr<TDB> db;
    try {
        db = std::make_unique<TDB>();
    } catch (const Exception& e) {
        StartFailed(e.Message());
        return 1;
    }
    const auto localisation = std::make_unique<Ti18n>();
    const TvApplicationFont font;
    TvFormOwner startup;
    TvMain* shown = AddStartupViews(startup).Main;
    startup.Add(std::make_unique<TvGlucoseReportDlgChart>());
    InstallDialogOpeners();

    shown->show();
    const int exitCode = AApp.exec();
    RemoveDialogOpeners();
    startup.Clear();
    return exitCode;
}

} // namespace

int main(int argc, char** argv)
{
    // The application object stands in for the platform's own units, which come before ours.
    QCoreApplication::setOrganizationName(QStringLiteral("Veltrana"));
    QCoreApplication::setApplicationName(QStringLiteral("VeltranaDMS"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELTRANA_VERSION));
    TvApplication app(argc, argv);
    // SIGTERM (a newer instance, a logout) ends the event loop, so the shut-down below still runs.
    const TShutdownSignals shutdownSignals;
    if (!DataFolderEnter() || !DataFilesTrusted())
        return 1;

    TUnitTable units(ProgramUnits());
    units.Initialize();
    // From here on the unit table finalises what was initialised, however the start ends.
    int exitCode = 0;
    if (!SingleInstanceHold(exitCode))
        return exitCode;
    ApplyStyle(QStringLiteral("Light"));
    // Told to end while starting: the newer copy waits for this one, so it ends before the database.
    if (TShutdownSignals::Requested())
        return 0;

    exitCode = Run(app);
    units.Finalize();
    return exitCode;
}

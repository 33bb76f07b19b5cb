/*
 * Picks the program's data folder, VELTRANA_DATA_DIR when set and non-empty, else the generic data
 * location plus Veltrana/VeltranaDMS, and makes it with mode 0700.
 */
#include "framework/mProgramFolder.h"

#include "platform/PrivateFiles.h"

#include <QStandardPaths>

namespace {

QString DataFolderFromEnvironment() { return qEnvironmentVariable("VELTRANA_DATA_DIR"); }

} // namespace

QString ProgramDataFolder()
{
    const QString fromEnvironment = DataFolderFromEnvironment();
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    // Not AppLocalDataLocation: that depends on the application object's names being set already.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Veltrana/VeltranaDMS");
}

bool ProgramDataFolderMake(QString& AReason)
{
    const QString folder = ProgramDataFolder();
    if (!MakeFolderPath(folder, 0700, AReason))
        return false;
    // Only the default place goes through MakeFolderPrivate; a folder named by the environment
    // keeps its modes.
    return !DataFolderFromEnvironment().isEmpty() || MakeFolderPrivate(folder, AReason);
}

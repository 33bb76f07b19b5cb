#include "framework/mProgramFolder.h"

#include <QStandardPaths>

QString ProgramDataFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("VELTRANA_DATA_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    // Not AppLocalDataLocation: that depends on the application object's names being set already.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Veltrana/VeltranaDMS");
}

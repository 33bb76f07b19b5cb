#include "support/UnitsBench.h"

#include "VeltranaDMS.Units.h"
#include "framework/mProgramFolder.h"
#include "framework/mvw.Services.h"
#include "model/svc.h"

#include <QDir>

TUnitsBench::TUnitsBench(TDeviceSocket::TLinkFactory ALinks, int ASystemCode)
    : FPreviousFolder(QDir::currentPath()), FDataFolder(ProgramDataFolder()), FUnits(ProgramUnits())
{
    // The database and mapping files are opened by bare name, as in the program.
    QDir().mkpath(FDataFolder);
    QDir::setCurrent(FDataFolder);

    SetDeviceSocketFactory([devices = Devices, links = std::move(ALinks)] {
        return std::make_unique<TDeviceSocket>(devices, links);
    });
    try {
        FUnits.Initialize();
    } catch (...) {
        SetDeviceSocketFactory(nullptr);
        throw;   // the unit table finalises what was initialised
    }
    SetDeviceSocketFactory(nullptr);

    FDB = std::make_unique<TDB>(ASystemCode);
    FLocalisation = std::make_unique<Ti18n>();
}

TUnitsBench::~TUnitsBench()
{
    FLocalisation.reset();
    FDB.reset();
    FUnits.Finalize();
    QDir::setCurrent(FPreviousFolder);
}

TDeviceSocket& TUnitsBench::Socket() const { return *DeviceSocket(); }

#include "support/UnitsFixture.h"

#include "VeltranaDMS.Units.h"
#include "framework/mvw.Services.h"
#include "model/svc.h"

#include <QDir>

TUnitsFixture::TUnitsFixture(TDeviceSocket::TLinkFactory ALinks, int ASystemCode)
    : FDataFolder(QDir::currentPath()),
      FPreviousDataDir(qgetenv("VELTRANA_DATA_DIR")),
      FHadDataDir(qEnvironmentVariableIsSet("VELTRANA_DATA_DIR")),
      FUnits(ProgramUnits())
{
    // The program works in its data folder: the database and mapping files are opened by bare name.
    qputenv("VELTRANA_DATA_DIR", FDataFolder.toLocal8Bit());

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

TUnitsFixture::~TUnitsFixture()
{
    FLocalisation.reset();
    FDB.reset();
    FUnits.Finalize();
    if (FHadDataDir)
        qputenv("VELTRANA_DATA_DIR", FPreviousDataDir);
    else
        qunsetenv("VELTRANA_DATA_DIR");
}

TDeviceSocket& TUnitsFixture::Socket() const { return *DeviceSocket(); }

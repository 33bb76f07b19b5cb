#pragma once
// The program's start-up for a test: the program's own unit list (log sink, router and registries,
// services, view models) with the device socket over a test device source, then the data modules
// TDB and Ti18n in the data folder, as the program makes them. All of it is torn down in exactly the
// reverse order when the fixture goes.
//
//     TUnitsFixture fixture;                          // one per test, on the stack
//     fixture.Devices->AddCable(meter.SlavePath());   // devices arrive through the test source
//     VMList->Get<TvmMain>() ... DB->Option() ...     // everything as in the running program
//
// The data folder is the current folder at the fixture's start (the test's own temporary folder,
// unless the test moved elsewhere); while the fixture lives it is the program's data folder
// (VELTRANA_DATA_DIR) and stays the current folder.
#include "device/mDeviceSocket.h"
#include "framework/mUnits.h"
#include "model/_svc.DB.h"
#include "model/_svc.i18n.h"
#include "support/TestDeviceSource.h"

#include <QString>

#include <memory>

class TUnitsFixture
{
public:
    // ALinks: the links the device socket makes (the real cable and reader links when none).
    // ASystemCode: the language a first start takes its default settings from (English).
    explicit TUnitsFixture(TDeviceSocket::TLinkFactory ALinks = nullptr,
                         int ASystemCode = TI18nCodeHelper::ToInteger(TI18nCode::icEnglish));
    ~TUnitsFixture();
    TUnitsFixture(const TUnitsFixture&) = delete;
    TUnitsFixture& operator=(const TUnitsFixture&) = delete;

    TDeviceSocket& Socket() const;
    TDB& Db() const { return *FDB; }
    Ti18n& Localisation() const { return *FLocalisation; }
    const QString& DataFolder() const { return FDataFolder; }

    // Declared first: the device socket holds it until the units are finalised.
    const std::shared_ptr<TTestDeviceSource> Devices = std::make_shared<TTestDeviceSource>();

private:
    QString FDataFolder;
    QByteArray FPreviousDataDir;
    bool FHadDataDir;
    TUnitTable FUnits;
    std::unique_ptr<TDB> FDB;
    std::unique_ptr<Ti18n> FLocalisation;
};

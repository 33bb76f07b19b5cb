#pragma once
// The glucose views' test fixture: router and registries, the services, a database in a folder of
// its own, the localisation module, and the glucose view models registered as at start-up.
#include "support/FixtureSubscriptions.h"
#include "support/GlucoseReadings.h"
#include "model/m.Measurements.Glucose.Adapter.h"
#include "platform/DateTime.h"
#include "viewmodel/vm.Glucose.Analyser.h"
#include "viewmodel/vm.Glucose.Chart.h"
#include "viewmodel/vm.Glucose.Logbook.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

class TDB;
class Ti18n;

using TReading = TFixtureReading;

class TGlucoseFixture
{
public:
    // ALanguage: the interface language code of the settings row (1 English, 3 Finnish, ...).
    explicit TGlucoseFixture(int ALanguage = 1);
    ~TGlucoseFixture();

    TvmGlucoseLogbook& Logbook() const;
    TvmGlucoseChart& Chart() const;
    TvmGlucoseAnalyser& Analyser() const;

    // Settings: unit 0 mg/dL, 1 mmol/L; targets in mg/dL; days per chart page.
    void SetSettings(int AUnit, int AHypo, int AHyper, int APagePeriod = 14);
    // A stored user with these readings and targets; returns its key.
    qint64 StoreUser(const std::vector<TReading>& AReadings, int AHypo = 70, int AHyper = 180);
    // What the main view model sends when a person's readings are opened, and for a download.
    void ShowUser(qint64 AUserID);
    void ShowDownload(const std::vector<TReading>& AReadings);

    // Router keys sent, in order, with the periods announced.
    QStringList Sent;
    std::vector<TPeriod> Periods;

private:
    QString FPrevious;
    QTemporaryDir FDir;
    std::unique_ptr<TDB> FDB;
    std::unique_ptr<Ti18n> Fi18n;
    TFixtureSubscriptions FSubscriptions;
};

// Day d of March 2024 (a Friday on the 1st) at h:m.
TDateTime March(int ADay, int AHour = 12, int AMinute = 0);

/*
 * Gives the glucose view-model tests the program's start-up in a temporary working folder, and
 * records router traffic. The constructor switches folder, initialises services, database,
 * localisation and the glucose view models, then subscribes recorders that append key names to
 * Sent and announced periods to Periods. The destructor ends those subscriptions before tearing
 * everything down in reverse order. Seeding and announcing readings is delegated to
 * GlucoseReadings.
 */
#include "viewmodel/GlucoseFixture.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "model/_svc.i18n.h"
#include "model/svc.h"
#include "support/TestDeviceSource.h"

#include <QDir>

namespace {



} // namespace

// Seconds and milliseconds are always zero.
TDateTime March(int ADay, int AHour, int AMinute) { return EncodeDateTime(2024, 3, ADay, AHour, AMinute, 0, 0); }

TGlucoseFixture::TGlucoseFixture(int ALanguage) : FPrevious(QDir::currentPath()), FDir(QDir::currentPath() + "/glucose-XXXXXX")
{
    QDir::setCurrent(FDir.path());
    ServicesInitialize();
    SvcInitialize(std::make_shared<TTestDeviceSource>());
    FDB = std::make_unique<TDB>(ALanguage);
    Fi18n = std::make_unique<Ti18n>();
    vmGlucoseInitialize();
    vmGlucoseLogbookInitialize();
    vmGlucoseChartInitialize();
    vmGlucoseAnalyserInitialize();
    // A period change is the only key whose argument is kept, in the same order as its name in
    // Sent.
    FSubscriptions.On(enGlucoseChartPeriodChange, [this](const TPeriod& APeriod) {
        Sent << enGlucoseChartPeriodChange.Name();
        Periods.push_back(APeriod);
    });
    // One handler shape serves both keys; capturing key lets each record its own name.
    for (const auto& key : {enGlucoseChartIdxChange, enGlucoseLogbookIdxChange})
        FSubscriptions.On(key, [this, key] { Sent << key.Name(); });
    FSubscriptions.On(enUserUpdated, [this] { Sent << enUserUpdated.Name(); });
    FSubscriptions.On(enPreferencesTargetGlucoseChanged, [this] { Sent << enPreferencesTargetGlucoseChanged.Name(); });
}

TGlucoseFixture::~TGlucoseFixture()
{
    // Subscriptions end first, so nothing is recorded while the view models finalise.
    FSubscriptions.End();
    vmGlucoseAnalyserFinalize();
    vmGlucoseChartFinalize();
    vmGlucoseLogbookFinalize();
    vmGlucoseFinalize();
    Fi18n.reset();
    FDB.reset();
    SvcFinalize();
    ServicesFinalize();
    QDir::setCurrent(FPrevious);
}

TvmGlucoseLogbook& TGlucoseFixture::Logbook() const { return *VMList->Get<TvmGlucoseLogbook>(); }
TvmGlucoseChart& TGlucoseFixture::Chart() const { return *VMList->Get<TvmGlucoseChart>(); }
TvmGlucoseAnalyser& TGlucoseFixture::Analyser() const { return *VMList->Get<TvmGlucoseAnalyser>(); }

// Each helper hands its work to GlucoseReadings and returns its result unchanged.
void TGlucoseFixture::SetSettings(int AUnit, int AHypo, int AHyper, int APagePeriod)
{
    GlucoseReadings::SetSettings(AUnit, AHypo, AHyper, APagePeriod);
}

qint64 TGlucoseFixture::StoreUser(const std::vector<TReading>& AReadings, int AHypo, int AHyper)
{
    return GlucoseReadings::StoreUser(AReadings, AHypo, AHyper);
}

void TGlucoseFixture::ShowUser(qint64 AUserID)
{
    GlucoseReadings::ShowUser(AUserID);
}

void TGlucoseFixture::ShowDownload(const std::vector<TReading>& AReadings)
{
    GlucoseReadings::ShowDownload(AReadings);
}

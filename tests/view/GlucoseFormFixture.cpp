/*
 * Implements the glucose form fixture: the constructor records each chart index the chart
 * announces in ChartIdx, the settings, storing and showing calls pass straight to the shared
 * GlucoseReadings helpers, and SaveShot writes a picture as a PNG file.
 */
#include "GlucoseFormFixture.h"
#include "framework/mMsgRouter.Keys.h"

#include "model/m.db.h"

#include <QDir>

namespace {



} // namespace

TGlucoseFormFixture::TGlucoseFormFixture()
{
    FSubscriptions.On(enGlucoseChartIdxChange, [this](int AIdx) { ChartIdx.push_back(AIdx); });
}

TGlucoseFormFixture::~TGlucoseFormFixture() = default;

void TGlucoseFormFixture::SetSettings(int AUnit, int AHypo, int AHyper, int APagePeriod)
{
    GlucoseReadings::SetSettings(AUnit, AHypo, AHyper, APagePeriod);
}

qint64 TGlucoseFormFixture::StoreUser(const std::vector<TFormReading>& AReadings, int AHypo, int AHyper)
{
    return GlucoseReadings::StoreUser(AReadings, AHypo, AHyper);
}

void TGlucoseFormFixture::ShowUser(qint64 AUserID)
{
    GlucoseReadings::ShowUser(AUserID);
}

void TGlucoseFormFixture::ShowDownload(const std::vector<TFormReading>& AReadings)
{
    GlucoseReadings::ShowDownload(AReadings);
}

void SaveShot(const QImage& AImage, const QString& AName)
{
    const QString dir = qEnvironmentVariable("VELTRANA_SHOT_DIR");
    // With the variable unset or empty nothing is written, so ordinary test runs leave no files;
    // otherwise the folder is made if needed and the file is named AName plus ".png".
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    AImage.save(dir + QLatin1Char('/') + AName + QStringLiteral(".png"));
}

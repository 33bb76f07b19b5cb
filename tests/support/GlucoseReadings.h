#pragma once
// What the glucose test fixtures share: the settings the views judge by, a stored person with
// readings, and showing that person or a download as the program does.
#include "device/mPacket.Converter.h"
#include "platform/DateTime.h"

#include <vector>

struct TFixtureReading
{
    TDateTime Date;
    int Value;
    int Event = 0;
};

namespace GlucoseReadings {

void SetSettings(int AUnit, int AHypo, int AHyper, int APagePeriod);
qint64 StoreUser(const std::vector<TFixtureReading>& AReadings, int AHypo, int AHyper);
void ShowUser(qint64 AUserID);
void ShowDownload(const std::vector<TFixtureReading>& AReadings);
// A download's decoded rows, as the decoders leave them.
IMeasurementListPtr DownloadRows(const std::vector<TFixtureReading>& AReadings);

} // namespace GlucoseReadings

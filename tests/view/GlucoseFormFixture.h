#pragma once
// The glucose forms' fixture: the program's units (TUnitsFixture), stored persons and meter downloads
// sent as the main view model sends them, and pixel helpers for the pictures of the forms.
#include "support/FixtureSubscriptions.h"
#include "support/GlucoseReadings.h"
#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "model/m.Measurements.Glucose.Adapter.h"
#include "platform/DateTime.h"
#include "view/_v.Glucose.Chart.Plot.h"
#include "support/UnitsFixture.h"

#include <QColor>
#include <QImage>
#include <QStringList>

#include <memory>
#include <vector>

using TFormReading = TFixtureReading;

// Day d of March 2024 (the 4th is a Monday) at h:m.
inline TDateTime MarchAt(int ADay, int AHour = 12, int AMinute = 0) { return EncodeDateTime(2024, 3, ADay, AHour, AMinute, 0, 0); }

class TGlucoseFormFixture
{
public:
    TGlucoseFormFixture();
    ~TGlucoseFormFixture();

    // Settings: unit 0 mg/dL, 1 mmol/L; targets in mg/dL; days per chart page.
    void SetSettings(int AUnit, int AHypo, int AHyper, int APagePeriod = 14);
    qint64 StoreUser(const std::vector<TFormReading>& AReadings, int AHypo = 70, int AHyper = 180);
    void ShowUser(qint64 AUserID);
    void ShowDownload(const std::vector<TFormReading>& AReadings);
    void Send(const TNotifyKey<TNoPayload>& AKey) { MsgRouter->Notify(AKey); }

    // Indexes announced by the chart ("enGlucoseChartIdxChange"), in order.
    std::vector<int> ChartIdx;

private:
    TUnitsFixture FUnits;
    TFixtureSubscriptions FSubscriptions;   // after the units: it ends first
};

// Colours within ATolerance in each channel.
inline bool Near(const QColor& A, const QColor& B, int ATolerance = 24)
{
    return std::abs(A.red() - B.red()) <= ATolerance && std::abs(A.green() - B.green()) <= ATolerance
        && std::abs(A.blue() - B.blue()) <= ATolerance;
}

inline QString ColorText(const QColor& A) { return A.name(); }

// Saves a picture when VELTRANA_SHOT_DIR names a folder (for a person to look at).
void SaveShot(const QImage& AImage, const QString& AName);

// A chart page of these points, oldest first, spanning them, with the target band 70 ~ 180.
inline TChartPage ChartPageOf(std::vector<TChartPoint> APoints, double AValueMax = 600)
{
    TChartPage page;
    page.Points = std::move(APoints);
    page.Min = page.Points.front().Date;
    page.Max = page.Points.back().Date;
    page.Hypo = 70;
    page.Hyper = 180;
    page.ValueMax = AValueMax;
    return page;
}

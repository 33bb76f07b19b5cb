#pragma once
// The glucose windows' fixture: the program's units (TUnitsFixture), a person or a download to show,
// and a look at what a widget painted.
#include "support/GlucoseReadings.h"
#include "platform/DateTime.h"
#include "support/FixtureSubscriptions.h"
#include "support/UnitsFixture.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QStringList>

#include <vector>

class QWidget;

using TViewReading = TFixtureReading;

class TGlucoseViewFixture : public TUnitsFixture
{
public:
    TGlucoseViewFixture();
    ~TGlucoseViewFixture();

    // Settings: unit 0 mg/dL, 1 mmol/L; targets in mg/dL; days per chart page.
    void SetSettings(int AUnit, int AHypo, int AHyper, int APagePeriod = 14);
    qint64 StoreUser(const std::vector<TViewReading>& AReadings, int AHypo = 70, int AHyper = 180);
    // What the main view model sends when a person's readings are opened, and for a download.
    void ShowUser(qint64 AUserID);
    void ShowDownload(const std::vector<TViewReading>& AReadings);

    // The indexes the logbook and the chart announced, in order.
    std::vector<int> LogbookIdx;
    std::vector<int> ChartIdx;

private:
    TFixtureSubscriptions FSubscriptions;
};

// Day d of March 2024 at h:m.
TDateTime March(int ADay, int AHour = 12, int AMinute = 0);
// Readings over AMonths months before 2024-03-31, AEach a day, values sweeping 40 to 320.
std::vector<TViewReading> Months(int AMonths, int AEach = 4);

// Pixels of ARect in AImage near AColor (each channel within ATolerance).
int PixelsNear(const QImage& AImage, const QRect& ARect, const QColor& AColor, int ATolerance = 40);
// Pixels of ARect that are not (near) white.
int InkPixels(const QImage& AImage, const QRect& ARect);
// Lays a widget out and paints it as the person would see it.
QImage Shown(QWidget* AWidget);

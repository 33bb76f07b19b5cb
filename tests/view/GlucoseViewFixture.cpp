/*
 * Supplies the glucose view tests' data and checks: times in March 2024, a generated run of
 * readings spanning months, a fixture that records the logbook and chart indexes the views
 * announce and passes settings, persons and downloads to GlucoseReadings, and pixel counts over
 * grabbed widget pictures.
 */
#include "view/GlucoseViewFixture.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/m.Measurements.Glucose.Adapter.h"

#include <QApplication>
#include <QWidget>

#include <cstdlib>

TDateTime March(int ADay, int AHour, int AMinute) { return EncodeDateTime(2024, 3, ADay, AHour, AMinute, 0, 0); }

// AEach readings a day for AMonths × 30 days ending 31 March 2024, the oldest day first; n numbers
// all readings in order and drives every varying field.
std::vector<TViewReading> Months(int AMonths, int AEach)
{
    std::vector<TViewReading> out;
    const TDateTime last = EncodeDateTime(2024, 3, 31, 0, 0, 0, 0);
    const int days = AMonths * 30;
    int n = 0;
    for (int d = days - 1; d >= 0; --d)
        for (int k = 0; k < AEach; ++k, ++n) {
            // Spreads a day's readings from 7:00: with AEach = 3, 14 / 3 = 4 gives 7:00, 11:00 and
            // 15:00; with more than 14 a day every reading falls at 7:00.
            const int hour = 7 + k * (14 / std::max(1, AEach));
            // n × 37 mod 281 lies in 0..280, so values run from 40 to 320.
            const int value = 40 + (n * 37) % 281;
            const int event = k == 0 ? 16 : (k == 1 ? 32 : (n % 29 == 0 ? 2 : 0));
            // Times are in days: day offset, plus the hour as a fraction, plus n mod 50 minutes,
            // so n = 51 lands one minute past its hour.
            out.push_back({last - d + hour / 24.0 + (n % 50) / 1440.0, value, event});
        }
    return out;
}

TGlucoseViewFixture::TGlucoseViewFixture()
{
    // Before the view models, so that the indexes come in the order they were sent.
    FSubscriptions.OnBefore(enGlucoseLogbookIdxChange, [this](int AIdx) { LogbookIdx.push_back(AIdx); });
    FSubscriptions.OnBefore(enGlucoseChartIdxChange, [this](int AIdx) { ChartIdx.push_back(AIdx); });
}

TGlucoseViewFixture::~TGlucoseViewFixture() = default;

void TGlucoseViewFixture::SetSettings(int AUnit, int AHypo, int AHyper, int APagePeriod)
{
    GlucoseReadings::SetSettings(AUnit, AHypo, AHyper, APagePeriod);
}

qint64 TGlucoseViewFixture::StoreUser(const std::vector<TViewReading>& AReadings, int AHypo, int AHyper)
{
    return GlucoseReadings::StoreUser(AReadings, AHypo, AHyper);
}

void TGlucoseViewFixture::ShowUser(qint64 AUserID)
{
    GlucoseReadings::ShowUser(AUserID);
}

void TGlucoseViewFixture::ShowDownload(const std::vector<TViewReading>& AReadings)
{
    GlucoseReadings::ShowDownload(AReadings);
}

int PixelsNear(const QImage& AImage, const QRect& ARect, const QColor& AColor, int ATolerance)
{
    int n = 0;
    // Only the part of ARect inside the image is scanned; a rectangle wholly outside counts 0.
    const QRect r = ARect.intersected(AImage.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = AImage.pixelColor(x, y);
            if (std::abs(c.red() - AColor.red()) <= ATolerance && std::abs(c.green() - AColor.green()) <= ATolerance &&
                std::abs(c.blue() - AColor.blue()) <= ATolerance)
                ++n;
        }
    return n;
}

int InkPixels(const QImage& AImage, const QRect& ARect)
{
    const int white = PixelsNear(AImage, ARect, QColor(255, 255, 255), 12);
    // Ink is the clipped area less its near-white pixels (each channel within 12 of 255).
    return ARect.intersected(AImage.rect()).width() * ARect.intersected(AImage.rect()).height() - white;
}

QImage Shown(QWidget* AWidget)
{
    AWidget->show();
    // Lets the widget lay out and paint before the grab.
    QApplication::processEvents();
    return AWidget->grab().toImage();
}

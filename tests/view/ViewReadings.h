#pragma once
// Readings for the window tests: a reading list of its own shown through the router as a download.
#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/m.Measurements.Glucose.Adapter.h"
#include "platform/DateTime.h"

#include <vector>

class TViewReadings : public IGlucoseAdater
{
public:
    struct TItem { TDateTime At; int Value; int Event; };
    explicit TViewReadings(std::vector<TItem> AItems) : FItems(std::move(AItems)) {}
    int GetCount() const override { return static_cast<int>(FItems.size()); }
    int GetValue(int i) const override { return FItems.at(static_cast<size_t>(i)).Value; }
    int GetEvent(int i) const override { return FItems.at(static_cast<size_t>(i)).Event; }
    TDateTime GetDateTime(int i) const override { return FItems.at(static_cast<size_t>(i)).At; }
    QString GetDate(int i) const override { return DateTimeToText(GetDateTime(i)); }

    // Shows the readings on the glucose views as a fresh download does.
    static void Show(std::vector<TItem> AItems)
    {
        MsgRouter->Notify(enGlucoseFromDevice,
                                             std::make_shared<TViewReadings>(std::move(AItems)));
        MsgRouter->Notify(enGlucoseTimeLineDraw);
    }
    // 1 to 10 March 2024 at noon, 100 to 109 mg/dL.
    static std::vector<TItem> TenDays()
    {
        std::vector<TItem> items;
        for (int d = 1; d <= 10; ++d)
            items.push_back({EncodeDateTime(2024, 3, d, 12, 0, 0, 0), 99 + d, 0x10});
        return items;
    }

private:
    std::vector<TItem> FItems;
};

#pragma once

#include "platform/Object.h"
#include "platform/StringList.h"

#include <QString>

#include <functional>

// clSingle: chart and matrix on one page; clTab: on two tabs.
enum class TChartLayout { clSingle, clTab };

struct TChartLayoutHelper
{
    static TChartLayout Create(bool AValue) { return AValue ? TChartLayout::clTab : TChartLayout::clSingle; }
    static QString ToString(TChartLayout AValue);   // the enumerator name
};

// The chart preferences, kept as comma text in the settings row's ChartSettings. Every change is
// saved at once.
class TPreferenceChart : public TObject
{
public:
    // Called once at start-up with the stored text; an empty text gives the defaults.
    void Update(const QString& AValues);

    bool XAxisAutoRange() const;
    void SetXAxisAutoRange(bool AValue);
    TChartLayout Layout() const;
    // Saves and sends "enChartLayoutChanged" only when the stored name changes.
    void SetLayout(TChartLayout AValue);

    const TStringList& List() const { return FList; }

private:
    // Runs AChange on the list and stores it, or puts the list back when the store fails.
    void Change(const std::function<void()>& AChange);
    TStringList FList;
};

// The PDF preferences, kept as lines in the settings row's PDFSettings.
class TPreferencePDF : public TObject
{
public:
    void Update(const QString& AValues);

    bool EmbeddedFont() const;
    // Always saves, also when the value is unchanged.
    void SetEmbeddedFont(bool AValue);

    const TStringList& List() const { return FList; }

private:
    TStringList FList;
};

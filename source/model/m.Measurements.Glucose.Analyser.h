#pragma once

#include <QString>

// Rows of the statistics matrix; the seven weekdays of TDay follow below them.
enum class TAnalyserRow : int { arPreMeal = 0, arPostMeal, arOther, arTotal };

struct TAnalyserRowHelper
{
    static constexpr int Count = 4;
    static TAnalyserRow Create(int value) { return static_cast<TAnalyserRow>(value); }
    static int ToInteger(TAnalyserRow row) { return static_cast<int>(row); }
};

enum class TAnalyserCol : int { acKind = 0, acAvg, acMin, acMax, acSD, acHypo, acOther, acHyper, acCount };

struct TAnalyserColHelper
{
    static constexpr int Count = 9;
    static TAnalyserCol Create(int value) { return static_cast<TAnalyserCol>(value); }
    static int ToInteger(TAnalyserCol col) { return static_cast<int>(col); }
    // The enumerator name without its "ac" prefix: "Kind", "Avg", ... "Count".
    static QString ToString(TAnalyserCol col);
};

// awTotal: all readings; awChart: the chart's period.
enum class TPeriodType : int { awTotal = 0, awChart = 1 };

struct TPeriodTypeHelper
{
    static constexpr int Count = 2;
    static TPeriodType Create(int value) { return static_cast<TPeriodType>(value); }
    static bool Equals(TPeriodType a, TPeriodType b) { return a == b; }
    static int ToInteger(TPeriodType type) { return static_cast<int>(type); }
};

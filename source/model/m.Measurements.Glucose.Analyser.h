#pragma once

#include "model/m.Measurements.Glucose.Adapter.h"
#include "model/m.i18n.Common.h"
#include "platform/DateTime.h"

#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

// Rows of the statistics matrix; the seven weekdays of TDay follow below them.
enum class TAnalyserRow : int { arPreMeal = 0, arPostMeal, arOther, arTotal };

struct TAnalyserRowHelper
{
    static constexpr int Count = 4;
    static TAnalyserRow Create(int AValue) { return static_cast<TAnalyserRow>(AValue); }
    static int ToInteger(TAnalyserRow row) { return static_cast<int>(row); }
};

enum class TAnalyserCol : int { acKind = 0, acAvg, acMin, acMax, acSD, acHypo, acOther, acHyper, acCount };

struct TAnalyserColHelper
{
    static constexpr int Count = 9;
    static TAnalyserCol Create(int AValue) { return static_cast<TAnalyserCol>(AValue); }
    static int ToInteger(TAnalyserCol col) { return static_cast<int>(col); }
    // The enumerator name without its "ac" prefix: "Kind", "Avg", ... "Count".
    static QString ToString(TAnalyserCol col);
};

// awTotal: all readings; awChart: the chart's period.
enum class TPeriodType : int { awTotal = 0, awChart = 1 };

struct TPeriodTypeHelper
{
    static constexpr int Count = 2;
    static TPeriodType Create(int AValue) { return static_cast<TPeriodType>(AValue); }
    static bool Equals(TPeriodType a, TPeriodType b) { return a == b; }
    static int ToInteger(TPeriodType type) { return static_cast<int>(type); }
};

// Sample standard deviation (divisor n - 1) of single-precision values; 0 for fewer than two.
float StdDevOf(const std::vector<float>& AList);

// The readings of one weekday.
class TDayInfos
{
public:
    TDayInfos() = default;

    void Init();
    void Reserve(int ACount) { FValues.reserve(static_cast<size_t>(std::max(0, ACount))); }
    void Add(int AValue);
    void Calc();

    int Min() const { return FMin > 65534 ? 0 : FMin; }
    int Cnt() const { return static_cast<int>(FValues.size()); }

    float StdDev = 0;
    int Avg = 0;
    qint64 Sum = 0;   // 64 bits: the sum of values of any size never wraps around
    int Max = 0;
    int Other = 0;   // within the target range
    int Hypo = 0;
    int Hyper = 0;

private:
    int FMin = 65535;
    std::vector<float> FValues;
};

// Statistics of the readings of a period: per meal class, per target class and per weekday.
// Values are mg/dL integers; control-solution tests are only counted. Copies are independent.
class TLogAnalysis
{
public:
    // Sums and counts of one target class, split by meal class. The sums are 64 bits wide, so
    // that values of any size never wrap around.
    struct TItem
    {
        qint64 PreMeal = 0;
        int PreMealCnt = 0;
        qint64 PostMeal = 0;
        int PostMealCnt = 0;
        qint64 Other = 0;
        int OtherCnt = 0;
        void Clear() { *this = TItem(); }
        qint64 Total() const { return PreMeal + PostMeal + Other; }
        int TotalCnt() const { return PreMealCnt + PostMealCnt + OtherCnt; }
    };

    TLogAnalysis() { Clear(0, 0); }

    void Clear(int AHypo, int AHyper);
    // Room for ACount additions in every list of values: only the pages written are used, and no
    // list is copied again and again as it grows.
    void Reserve(int ACount);
    void Add(int AValue, int AEvent, TDateTime ADate);
    void Calc();

    int Min() const { return Sentinel(FMin); }
    int GetPrealMin() const { return Sentinel(FPreMealMin); }
    int PreMealMin() const { return GetPrealMin(); }
    int PostMealMin() const { return Sentinel(FPostMealMin); }
    int OtherMin() const { return Sentinel(FOtherMin); }
    TDateTime StartOfDay() const;
    TDateTime EndOfDay() const;
    int CntOfDay() const;

    const TDayInfos& Mon() const { return FMon; }
    const TDayInfos& Tue() const { return FTue; }
    const TDayInfos& Wed() const { return FWed; }
    const TDayInfos& Thr() const { return FThr; }
    const TDayInfos& Fri() const { return FFri; }
    const TDayInfos& Sat() const { return FSat; }
    const TDayInfos& Sun() const { return FSun; }
    const TDayInfos& GetDayOf(TDay ADay) const;
    const TDayInfos& GetDateTimeOf(TDateTime ADate) const;

    int PreMealTotalCnt() const { return Hypo.PreMealCnt + Hyper.PreMealCnt + Others.PreMealCnt; }
    int PostMealTotalCnt() const { return Hypo.PostMealCnt + Hyper.PostMealCnt + Others.PostMealCnt; }
    int OtherTotalCnt() const { return Hypo.OtherCnt + Hyper.OtherCnt + Others.OtherCnt; }
    int TotalCnt() const { return Hypo.TotalCnt() + Hyper.TotalCnt() + Others.TotalCnt(); }

    int PreMealTotalAvg() const { return Quotient(Hypo.PreMeal + Hyper.PreMeal + Others.PreMeal, PreMealTotalCnt()); }
    int PostMealTotalAvg() const { return Quotient(Hypo.PostMeal + Hyper.PostMeal + Others.PostMeal, PostMealTotalCnt()); }
    int OhterTotalAvg() const { return Quotient(Hypo.Other + Hyper.Other + Others.Other, OtherTotalCnt()); }
    int TotalAvg() const { return Quotient(Hypo.Total() + Hyper.Total() + Others.Total(), TotalCnt()); }

    int Max = 0;
    int PreMealMax = 0, PostMealMax = 0, OtherMax = 0;
    TItem Hypo;     // below the range
    TItem Hyper;    // above the range
    TItem Others;   // within the range, both limits included
    int CSCnt = 0;
    float TotalStdDev = 0, PreMealStdDev = 0, PostMealStdDev = 0, OtherStdDev = 0;

private:
    static int Sentinel(int AValue) { return AValue > 65534 ? 0 : AValue; }
    // The average of values of the reading's type is of that type again.
    static int Quotient(qint64 sum, int count) { return sum > 0 && count > 0 ? static_cast<int>(sum / count) : 0; }
    TDayInfos& DayOf(TDateTime ADate);

    int FHypo = 0, FHyper = 0;
    int FMin = 65535;
    int FPreMealMin = 65535, FPostMealMin = 65535, FOtherMin = 65535;
    TDateTime FStartOfDay = 0;
    TDateTime FEndOfDay = 0;
    TDateTime FPresent = 0;   // the present moment of the additions since Clear
    std::vector<float> FTotalSdtDev, FPreStdDev, FPostStdDev, FOtherStdDev;
    TDayInfos FMon, FTue, FWed, FThr, FFri, FSat, FSun;
};

// The readings of one set as the statistics read them, with each date parsed once, and the
// readings of a period found by binary search on their dates. The set is read again only when
// another set is assigned or the count of the one assigned changed.
class TAnalyserReadings
{
public:
    struct TReading
    {
        TDateTime Date = 0;
        int Value = 0;
        int Event = 0;
    };

    // Returns true when the readings were read (again).
    bool Assign(const IGlucoseAdaterPtr& AGlucoses);
    void Clear();

    int Count() const { return static_cast<int>(FItems.size()); }
    const TReading& Item(int i) const { return FItems.at(static_cast<size_t>(i)); }
    bool DateOrdered() const { return FByDate.empty(); }
    // The indexes, ascending, of the readings dated from AFirst to ALast, both included.
    std::vector<int> IndexesWithin(TDateTime AFirst, TDateTime ALast) const;

private:
    std::weak_ptr<IGlucoseAdater> FSource;
    std::vector<TReading> FItems;
    std::vector<int> FByDate;   // indexes in date order; left empty while the list is in date order
};

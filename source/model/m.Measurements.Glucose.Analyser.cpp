/*
 * Turns a set of glucose readings into the statistics the views show. TAnalyserReadings copies a
 * set once from its adapter, keeps an index in date order when the source's order is not, and
 * finds the indexes of a period by binary search. TLogAnalysis is filled in a fixed order: Clear
 * with the target limits, then Add for each reading, then Calc, which computes the standard
 * deviations from the values Add collected. TDayInfos keeps the same figures per weekday, chosen
 * from each reading's date. Minimums start at 65535 and the period's ends at sentinels, which the
 * accessors report as 0 or as the present moment.
 */
#include "model/m.Measurements.Glucose.Analyser.h"

#include "model/m.Measurements.Glucose.Common.h"
#include "platform/Exception.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

QString TAnalyserColHelper::ToString(TAnalyserCol col)
{
    // The names follow the enumerators' order, so a column's integer value indexes its name; a
    // value outside 0..Count-1 gives an empty string.
    static const std::array<const char*, Count> names = {"Kind", "Avg", "Min", "Max", "SD",
                                                         "Hypo", "Other", "Hyper", "Count"};
    const int i = static_cast<int>(col);
    return i >= 0 && i < Count ? QString::fromLatin1(names[static_cast<size_t>(i)]) : QString();
}

namespace {
// Sentinels for "no date yet": the start only moves down from the highest value and the end only
// moves up from the lowest.
constexpr TDateTime kMaxDateTime = 2958465.99999;
constexpr TDateTime kMinDateTime = -657434.0;
const char* const kNoDay = "Can not find of day of instans";
}

float StdDevOf(const std::vector<float>& AList)
{
    const size_t n = AList.size();
    // A single value has no spread, and n - 1 below would be zero for it.
    if (n < 2)
        return 0;
    // The mean and the squares are summed in double. Example: {1, 3} gives mean 2 and squares 2,
    // so the result is sqrt(2 / 1), about 1.414.
    double mean = 0;
    for (float v : AList)
        mean += v;
    mean /= static_cast<double>(n);
    double squares = 0;
    for (float v : AList)
        squares += (v - mean) * (v - mean);
    return static_cast<float>(std::sqrt(squares / static_cast<double>(n - 1)));
}

void TDayInfos::Init()
{
    FValues.clear();
    // 65535 marks "no value yet", and Min() reports it as 0.
    FMin = 65535;
    Max = Sum = Hypo = Hyper = Other = 0;
}

void TDayInfos::Add(int AValue)
{
    FValues.push_back(static_cast<float>(AValue));
    Sum += AValue;
    FMin = std::min(FMin, AValue);
    Max = std::max(Max, AValue);
}

void TDayInfos::Calc()
{
    StdDev = StdDevOf(FValues);
    // Integer division truncates: values 100 and 101 give Sum 201 and Cnt 2, so Avg is 100. An
    // empty day gives 0.
    Avg = Sum != 0 && Cnt() != 0 ? static_cast<int>(Sum / Cnt()) : 0;
}

void TLogAnalysis::Reserve(int ACount)
{
    // A negative count reserves nothing.
    const auto n = static_cast<size_t>(std::max(0, ACount));
    for (std::vector<float>* values : {&FTotalSdtDev, &FPreStdDev, &FPostStdDev, &FOtherStdDev})
        values->reserve(n);
    for (TDayInfos* day : {&FMon, &FTue, &FWed, &FThr, &FFri, &FSat, &FSun})
        day->Reserve(ACount);
}

void TLogAnalysis::Clear(int AHypo, int AHyper)
{
    FTotalSdtDev.clear();
    FPreStdDev.clear();
    FPostStdDev.clear();
    FOtherStdDev.clear();
    for (TDayInfos* day : {&FMon, &FTue, &FWed, &FThr, &FFri, &FSat, &FSun})
        day->Init();
    FStartOfDay = kMaxDateTime;
    FEndOfDay = kMinDateTime;
    // Zero means no present moment has been taken yet, so the next run of Add reads the clock
    // afresh.
    FPresent = 0;
    FMin = FPreMealMin = FPostMealMin = FOtherMin = 65535;
    Max = PreMealMax = PostMealMax = OtherMax = 0;
    FHypo = AHypo;
    FHyper = AHyper;
    Hypo.Clear();
    Hyper.Clear();
    Others.Clear();
    CSCnt = 0;
}

TDateTime TLogAnalysis::StartOfDay() const
{
    // With no reading added, the period both starts and ends at the present moment.
    return FStartOfDay == kMaxDateTime ? Now() : FStartOfDay;
}

TDateTime TLogAnalysis::EndOfDay() const
{
    return FEndOfDay == kMinDateTime ? Now() : FEndOfDay;
}

int TLogAnalysis::CntOfDay() const
{
    return DaysBetween(StartOfDay(), EndOfDay());
}

const TDayInfos& TLogAnalysis::GetDayOf(TDay ADay) const
{
    switch (ADay) {
    case TDay::Mon: return FMon;
    case TDay::Tue: return FTue;
    case TDay::Wed: return FWed;
    case TDay::Thu: return FThr;
    case TDay::Fri: return FFri;
    case TDay::Sat: return FSat;
    case TDay::Sun: return FSun;
    }
    // Reached only for a value outside the seven enumerators, such as one cast from an integer.
    throw Exception(QString::fromLatin1(kNoDay));
}

const TDayInfos& TLogAnalysis::GetDateTimeOf(TDateTime ADate) const
{
    // Sunday = 1 ... Saturday = 7; day 1 (1899-12-31) was a Sunday.
    const double day = std::floor(ADate);
    // Days from 1 on are reduced mod 7 directly: day 8 gives (8 - 1) % 7 + 1 = 1, Sunday, and day
    // 2 gives Monday. Days below 1, whose remainder would be negative, and very large days go to
    // DayOfWeek instead.
    const int weekday = day >= 1 && day < 3e6 ? static_cast<int>((static_cast<long long>(day) - 1) % 7) + 1 : DayOfWeek(ADate);
    switch (weekday) {
    case 1: return FSun;
    case 2: return FMon;
    case 3: return FTue;
    case 4: return FWed;
    case 5: return FThr;
    case 6: return FFri;
    case 7: return FSat;
    }
    throw Exception(QString::fromLatin1(kNoDay));
}

TDayInfos& TLogAnalysis::DayOf(TDateTime ADate)
{
    // GetDateTimeOf only returns one of this object's own members, so casting off const here
    // yields that same member as writable.
    return const_cast<TDayInfos&>(GetDateTimeOf(ADate));
}

void TLogAnalysis::Add(int AValue, int AEvent, TDateTime ADate)
{
    const TGlucoseEvents events = TGlucoseEventsHelper::Create(static_cast<quint8>(AEvent));
    // Control-solution tests are counted and then left out of every minimum, maximum, date range,
    // weekday and class below.
    if (events.contains(TGlucoseEvent::geCS)) {
        ++CSCnt;
        return;
    }
    FMin = std::min(FMin, AValue);
    Max = std::max(Max, AValue);
    // Both compare through the accessors, which read the present moment while the start value is held.
    if (FStartOfDay == kMaxDateTime || FEndOfDay == kMinDateTime) {
        if (FPresent == 0)
            FPresent = Now();   // one present moment for the whole run of additions
        // Trace: a first reading dated yesterday sets the start, since the present is later, but
        // leaves the end at its sentinel, so EndOfDay still returns the present. A reading dated
        // after the present moment sets the end and leaves the start.
        if ((FStartOfDay == kMaxDateTime ? FPresent : FStartOfDay) > ADate)
            FStartOfDay = ADate;
        if (ADate > (FEndOfDay == kMinDateTime ? FPresent : FEndOfDay))
            FEndOfDay = ADate;
    } else {
        if (FStartOfDay > ADate)
            FStartOfDay = ADate;
        if (ADate > FEndOfDay)
            FEndOfDay = ADate;
    }

    TDayInfos& day = DayOf(ADate);
    day.Add(AValue);
    FTotalSdtDev.push_back(static_cast<float>(AValue));

    enum { cPre, cPost, cOther } meal;
    // Pre-meal wins when both meal flags are set; a reading with neither flag counts as Other.
    if (events.contains(TGlucoseEvent::gePreMeal)) {
        meal = cPre;
        FPreMealMin = std::min(FPreMealMin, AValue);
        PreMealMax = std::max(PreMealMax, AValue);
        FPreStdDev.push_back(static_cast<float>(AValue));
    } else if (events.contains(TGlucoseEvent::gePostMeal)) {
        meal = cPost;
        FPostMealMin = std::min(FPostMealMin, AValue);
        PostMealMax = std::max(PostMealMax, AValue);
        FPostStdDev.push_back(static_cast<float>(AValue));
    } else {
        meal = cOther;
        FOtherMin = std::min(FOtherMin, AValue);
        OtherMax = std::max(OtherMax, AValue);
        FOtherStdDev.push_back(static_cast<float>(AValue));
    }

    TItem* item;
    // With limits 70 and 180, both 70 and 180 are within the range, 69 is Hypo and 181 is Hyper.
    if (FHypo <= AValue && AValue <= FHyper) {
        item = &Others;
        ++day.Other;
    } else if (AValue < FHypo) {
        item = &Hypo;
        ++day.Hypo;
    } else {
        item = &Hyper;
        ++day.Hyper;
    }
    switch (meal) {
    case cPre: item->PreMeal += AValue; ++item->PreMealCnt; break;
    case cPost: item->PostMeal += AValue; ++item->PostMealCnt; break;
    case cOther: item->Other += AValue; ++item->OtherCnt; break;
    }
}

void TLogAnalysis::Calc()
{
    // Add only collects the values, and the deviations need all of them, so Calc must run after
    // the last Add.
    TotalStdDev = StdDevOf(FTotalSdtDev);
    PreMealStdDev = StdDevOf(FPreStdDev);
    PostMealStdDev = StdDevOf(FPostStdDev);
    OtherStdDev = StdDevOf(FOtherStdDev);
    for (TDayInfos* day : {&FMon, &FTue, &FWed, &FThr, &FFri, &FSat, &FSun})
        day->Calc();
}

bool TAnalyserReadings::Assign(const IGlucoseAdaterPtr& AGlucoses)
{
    // An expired source never matches, so a new set at the old one's address is read again.
    const IGlucoseAdaterPtr source = FSource.lock();
    const int count = AGlucoses ? AGlucoses->GetCount() : 0;
    // The same live set with the same count means nothing is read again; values that changed while
    // the count stayed the same keep the old copy.
    if (source && source == AGlucoses && count == Count())
        return false;
    Clear();
    // A null set leaves the readings empty and still reports that they were read.
    if (!AGlucoses)
        return true;
    FSource = AGlucoses;
    FItems.reserve(static_cast<size_t>(count));
    bool ordered = true;
    for (int i = 0; i < count; ++i) {
        const TReading r{AGlucoses->GetDateTime(i), AGlucoses->GetValue(i), AGlucoses->GetEvent(i)};
        // Equal dates do not break the order, so ties keep the unindexed path.
        if (!FItems.empty() && r.Date < FItems.back().Date)
            ordered = false;
        FItems.push_back(r);
    }
    // A download keeps the meter's order, which need not be the dates' order.
    if (!ordered) {
        FByDate.resize(FItems.size());
        std::iota(FByDate.begin(), FByDate.end(), 0);
        // The stable sort keeps readings with equal dates in their source order.
        std::stable_sort(FByDate.begin(), FByDate.end(), [this](int a, int b) {
            return FItems[static_cast<size_t>(a)].Date < FItems[static_cast<size_t>(b)].Date;
        });
    }
    return true;
}

void TAnalyserReadings::Clear()
{
    FSource.reset();
    FItems.clear();
    FByDate.clear();
}

std::vector<int> TAnalyserReadings::IndexesWithin(TDateTime AFirst, TDateTime ALast) const
{
    std::vector<int> out;
    // In date order the period is one contiguous run. With dates 1, 2, 3, 4 and the period 2 to 3,
    // the two searches stop at positions 1 and 3, which gives indexes 1 and 2.
    if (DateOrdered()) {
        const auto from = std::partition_point(FItems.begin(), FItems.end(), [AFirst](const TReading& r) { return r.Date < AFirst; });
        const auto to = std::partition_point(from, FItems.end(), [ALast](const TReading& r) { return r.Date <= ALast; });
        out.resize(static_cast<size_t>(to - from));
        std::iota(out.begin(), out.end(), static_cast<int>(from - FItems.begin()));
        return out;
    }
    const auto dateOf = [this](int i) { return FItems[static_cast<size_t>(i)].Date; };
    // The same search runs over the date-ordered indexes, and the indexes found are then sorted
    // back into ascending source order.
    const auto from = std::partition_point(FByDate.begin(), FByDate.end(), [&](int i) { return dateOf(i) < AFirst; });
    const auto to = std::partition_point(from, FByDate.end(), [&](int i) { return dateOf(i) <= ALast; });
    out.assign(from, to);
    std::sort(out.begin(), out.end());
    return out;
}

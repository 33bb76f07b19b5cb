#include "model/m.Measurements.Glucose.Analyser.h"

#include "model/m.Measurements.Glucose.Common.h"
#include "platform/Exception.h"

#include <algorithm>
#include <array>
#include <cmath>

QString TAnalyserColHelper::ToString(TAnalyserCol col)
{
    static const std::array<const char*, Count> names = {"Kind", "Avg", "Min", "Max", "SD",
                                                         "Hypo", "Other", "Hyper", "Count"};
    const int i = static_cast<int>(col);
    return i >= 0 && i < Count ? QString::fromLatin1(names[static_cast<size_t>(i)]) : QString();
}

namespace {
constexpr TDateTime kMaxDateTime = 2958465.99999;
constexpr TDateTime kMinDateTime = -657434.0;
const char* const kNoDay = "Can not find of day of instans";
}

float StdDevOf(const std::vector<float>& AList)
{
    const size_t n = AList.size();
    if (n < 2)
        return 0;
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
    Avg = Sum != 0 && Cnt() != 0 ? Sum / Cnt() : 0;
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
    throw Exception(QString::fromLatin1(kNoDay));
}

const TDayInfos& TLogAnalysis::GetDateTimeOf(TDateTime ADate) const
{
    // Sunday = 1 ... Saturday = 7; day 1 (1899-12-31) was a Sunday.
    const double day = std::floor(ADate);
    const int weekday = day >= 1 && day < 3e6 ? static_cast<int>(std::fmod(day - 1, 7.0)) + 1 : DayOfWeek(ADate);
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
    return const_cast<TDayInfos&>(GetDateTimeOf(ADate));
}

void TLogAnalysis::Add(int AValue, int AEvent, TDateTime ADate)
{
    const TGlucoseEvents events = TGlucoseEventsHelper::Create(static_cast<quint8>(AEvent));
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
    TotalStdDev = StdDevOf(FTotalSdtDev);
    PreMealStdDev = StdDevOf(FPreStdDev);
    PostMealStdDev = StdDevOf(FPostStdDev);
    OtherStdDev = StdDevOf(FOtherStdDev);
    for (TDayInfos* day : {&FMon, &FTue, &FWed, &FThr, &FFri, &FSat, &FSun})
        day->Calc();
}

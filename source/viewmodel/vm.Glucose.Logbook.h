#pragma once

#include "viewmodel/vm.Glucose.h"

#include <QChar>
#include <QString>

#include <functional>

// Regular expressions over the value texts of the logbook ("Lo", "Hi", whole mg/dL numbers, or
// mmol/L with one decimal): those below or above a target text. Each alternative is anchored.
QString DigitRangeLow(QChar ADigit, bool AInclusive);    // "[0-d]" or "[0-(d-1)]"; empty when none
QString DigitRangeHigh(QChar ADigit, bool AInclusive);   // "[d-9]" or "[(d+1)-9]"; empty when none
QString HypoRegExpMgdL(const QString& ATarget);
QString HyperRegExpMgdL(const QString& ATarget);
QString HypoRegExpMmolL(const QString& ATarget, QChar ASeparator);
QString HyperRegExpMmolL(const QString& ATarget, QChar ASeparator);

// The logbook: readings as rows, their target classes as patterns, index hand-over to the chart.
class TvmGlucoseLogbook : public TvmGlucose
{
public:
    TvmGlucoseLogbook();

    std::function<void()> OnGlucoseUnitChanged() const { return FOnGlucoseUnitChanged; }
    void SetOnGlucoseUnitChanged(std::function<void()> AValue) { FOnGlucoseUnitChanged = std::move(AValue); }
    std::function<void(int)> OnFindIdx() const { return FOnFindIdx; }
    void SetOnFindIdx(std::function<void(int)> AValue) { FOnFindIdx = std::move(AValue); }

    QString HypoRegExp() const;
    QString HyperRegExp() const;
    QString HypoFilterFmt() const;
    QString HyperFilterFmt() const;
    QString EventPreMealStr() const;
    QString EventPostMealStr() const;
    QString EventCsStr() const;
    static constexpr int EventPreMeal = 16;
    static constexpr int EventPostMeal = 32;
    static constexpr int EventCs = 2;
    QString CriteriaPreMeal() const { return QStringLiteral("Value=%1").arg(EventPreMeal); }
    QString CriteriaPostMeal() const { return QStringLiteral("Value=%1").arg(EventPostMeal); }
    QString CriterialCS() const { return QStringLiteral("Value=%1").arg(EventCs); }

    // Announces the reading the person picked; the chart and the statistics follow it.
    void FindInChart(int AIdx);

private:
    std::function<void()> FOnGlucoseUnitChanged;
    std::function<void(int)> FOnFindIdx;
};

void vmGlucoseLogbookInitialize();
void vmGlucoseLogbookFinalize();

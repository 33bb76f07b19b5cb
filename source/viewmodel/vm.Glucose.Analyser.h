#pragma once

#include "device/mTypes.h"
#include "model/m.Measurements.Glucose.Analyser.h"
#include "viewmodel/vm.Glucose.h"

#include <QString>

#include <functional>

// The period choice a report or an export forces: "Graph" from the first begin, the person's
// own choice back at the first end; further ends (the export sends two) change nothing.
class TAnalyserPeriodGuard
{
public:
    // Returns the period type to show now.
    int Begin(int ACurrent);
    // The type to restore, or -1 when there is nothing to restore.
    int End();
    bool Active() const { return FSaved >= 0; }

private:
    int FSaved = -1;
};

// The statistics matrix over all readings ("Total") or over the chart's page ("Graph"). The
// report and the export read it too.
class TvmGlucoseAnalyser : public TvmGlucose
{
public:
    TvmGlucoseAnalyser();

    static constexpr int RowAnalyserCnt = TAnalyserRowHelper::Count;
    static constexpr int RowDayCnt = TDayHelper::Count;
    static constexpr int RowCnt = RowAnalyserCnt + RowDayCnt;
    static constexpr int ColAnalyserCnt = TAnalyserColHelper::Count;
    static constexpr int PeriodTypeCnt = TPeriodTypeHelper::Count;

    const TPeriod& Period() const { return FPeriod; }
    const TLogAnalysis& LogAnalysis() const { return FLogAnalysis; }
    int CSCnt() const { return FLogAnalysis.CSCnt; }
    int PeriodType() const { return TPeriodTypeHelper::ToInteger(FPeriodType); }
    void SetPeriodType(int AValue);

    QString GetCells(TAnalyserRow ARow, TAnalyserCol ACol) const;
    QString CellAnalyserStrs(TAnalyserRow ARow, TAnalyserCol ACol) const { return GetCells(ARow, ACol); }
    QString GetCellDayStrs(TDay ADay, TAnalyserCol ACol) const;
    QString CellDayStrs(TDay ADay, TAnalyserCol ACol) const { return GetCellDayStrs(ADay, ACol); }
    static QString GetColStrs(int AIndex);
    QString GetPeriodOfTypeStr(int AIndex) const;
    // "first ~last" of the period; empty when there is none (no readings, or no chart page).
    QString GetPeriodOfType(int AIndex) const;
    // From the first reading to the last; a cleared period when there are none.
    TPeriod PeriodTotal() const;

    // Run after a report or export switched to "Graph", and after the first end switched back.
    std::function<void()> OnExportBegin() const { return FOnExportBegin; }
    void SetOnExportBegin(std::function<void()> AValue) { FOnExportBegin = std::move(AValue); }
    std::function<void()> OnExportEnd() const { return FOnExportEnd; }
    void SetOnExportEnd(std::function<void()> AValue) { FOnExportEnd = std::move(AValue); }

protected:
    void BeforeOnValueUpdated() override;

private:
    // What a calculation depends on besides the readings; the same inputs give the same matrix.
    struct TInputs
    {
        int Hypo = 0, Hyper = 0;
        TPeriodType Type = TPeriodType::awTotal;
        TDateTime First = 0, Last = 0;
        bool operator==(const TInputs&) const = default;
    };

    void Calculate();

    TPeriod FPeriod;
    TLogAnalysis FLogAnalysis;
    TAnalyserReadings FReadings;
    TInputs FCalculated;
    bool FCalculatedValid = false;
    TPeriodType FPeriodType = TPeriodType::awTotal;
    TAnalyserPeriodGuard FPeriodGuard;
    std::function<void()> FOnExportBegin;
    std::function<void()> FOnExportEnd;
};

void vmGlucoseAnalyserInitialize();
void vmGlucoseAnalyserFinalize();

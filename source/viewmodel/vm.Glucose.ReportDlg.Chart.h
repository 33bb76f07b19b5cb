#pragma once
// The report's four pie charts and its fixed words: a copy of the statistics taken when a report
// or an export is about to open, and the callbacks through which the hidden chart form renders
// the pies and looks up the report labels.
#include "framework/mMsgRouter.h"
#include "model/m.Measurements.Glucose.Analyser.h"
#include "viewmodel/vm.Common.h"
#include "viewmodel/vm.Glucose.Chart.h"

#include <QRect>
#include <QString>

#include <array>
#include <functional>

class QImage;

// The four pies, in the order the form refills them.
enum class TReportPie { rpMeal, rpTotal, rpHyper, rpHypo };

struct TPieSlice
{
    int Value = 0;
    QString Label;
    quint32 Color = 0;   // ARGB
};
using TPieSlices = std::array<TPieSlice, 3>;

class TvmGlucoseReportDlgChart : public Tvm
{
public:
    static constexpr quint32 SliceColor1 = 0xFF1A6CD2;
    static constexpr quint32 SliceColor2 = 0xFFFA5535;
    static constexpr quint32 SliceColor3 = 0xFFE3E3E3;

    TvmGlucoseReportDlgChart();

    const TLogAnalysis& Analysis() const { return FLogAnalysis; }
    // Formats with one string placeholder for the percentage, e.g. "(%s%%)Pre-meal".
    QString FmtPreMeal() const;
    QString FmtPostMeal() const;
    QString FmtOther() const;
    QString FmtTarget() const;
    QString FmtHypo() const;
    QString FmtHyper() const;

    // "37.5" for 3 of 8, with the interface language's decimal separator; "0.0" when either is below 1.
    static QString PercentText(int ACount, int ATotal);
    static QString FormatPieLabel(const QString& AFmt, int ACount, int ATotal);
    // The three slices of a pie from the copied statistics.
    TPieSlices PieSlices(TReportPie APie) const;

    std::function<QImage()> OnMealBmp() const { return FOnMealBmp; }
    void SetOnMealBmp(std::function<QImage()> AValue) { FOnMealBmp = std::move(AValue); }
    std::function<QImage()> OnTotalBmp() const { return FOnTotalBmp; }
    void SetOnTotalBmp(std::function<QImage()> AValue) { FOnTotalBmp = std::move(AValue); }
    // The pie of the readings above the target range (the report's crossed picture names).
    std::function<QImage()> OnHypoBmp() const { return FOnHypoBmp; }
    void SetOnHypoBmp(std::function<QImage()> AValue) { FOnHypoBmp = std::move(AValue); }
    // The pie of the readings below the target range.
    std::function<QImage()> OnHyperBmp() const { return FOnHyperBmp; }
    void SetOnHyperBmp(std::function<QImage()> AValue) { FOnHyperBmp = std::move(AValue); }
    // Set by the form: a pie laid out at ExportRect's size, drawn by whichever painter it is
    // handed to (the report's outputs draw it at their own resolution).
    std::function<TChartDrawing(TReportPie)> OnPieDrawing() const { return FOnPieDrawing; }
    void SetOnPieDrawing(std::function<TChartDrawing(TReportPie)> AValue) { FOnPieDrawing = std::move(AValue); }
    std::function<QString(const QString&)> OnLabel() const { return FOnLabel; }
    void SetOnLabel(std::function<QString(const QString&)> AValue) { FOnLabel = std::move(AValue); }
    std::function<void()> OnExportBeing() const { return FOnExportBeing; }
    void SetOnExportBeing(std::function<void()> AValue) { FOnExportBeing = std::move(AValue); }

    // Size of the next bitmap to render; set just before a bitmap callback.
    QRect ExportRect;

private:
    TLogAnalysis FLogAnalysis;
    std::function<QImage()> FOnMealBmp, FOnTotalBmp, FOnHypoBmp, FOnHyperBmp;
    std::function<TChartDrawing(TReportPie)> FOnPieDrawing;
    std::function<QString(const QString&)> FOnLabel;
    std::function<void()> FOnExportBeing;
};

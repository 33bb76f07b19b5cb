#pragma once

#include "view/mvw.vForm.h"
#include "viewmodel/vm.Glucose.Chart.h"

#include <QIcon>
#include <QImage>

class QGridLayout;
class QLabel;
class QToolButton;
class TGlucoseChartCallout;
class TGlucoseChartPlot;
class TfrDateNavigator;

// The chart page: a bar with the page navigator, the period shown, the target range and the two
// toggles, and below it the readings of the page shown with the target band and the hover callout.
class TvGlucoseChart : public Tv<TvmGlucoseChart>
{
    Q_OBJECT
public:
    explicit TvGlucoseChart(QWidget* AOwner = nullptr);

    // The place of the page navigator's frame, 369 pixels wide at the bar's left. The chart makes
    // its frame over the view model's navigator and docks it here, so it moves with the chart
    // from one layout to the other.
    QWidget* NavigatorHost() const { return FNavigatorHost; }
    void PlaceNavigator(QWidget* AFrame);
    TfrDateNavigator* DateNavigator() const { return FDateNavigator; }

    TGlucoseChartPlot* Chart() const { return FChart; }
    TGlucoseChartCallout* Callout() const { return FCallout; }
    bool CalloutActive() const;

    // The chart, without the callout, in a new picture of the view model's ExportRect size.
    QImage ChartBitmap();
    // The same chart as a drawing for the report's painter.
    TChartDrawing ChartDrawing();
    void ChartMouseMove(int X, int Y);
    void ChartClick();
    void SetCallout(int AIndex);

private:
    void BuildNavigatorBar();
    void ArrangeNavigatorBar();
    void BuildTargetPanel();
    QWidget* BuildToolBar();
    void BuildChart();
    void ConnectSignals();
    void BindViewModel();
    void Retranslate();
    void GlucosePreferenceAssign();
    void TargetGlucoseDrawToChart();
    void ChartAndNavigatorDataAssign();
    void PageAssign();
    void DateNavigatorPeriodAssign();
    void XAxisMaxValueAssign();
    void CalloutPlace();
    void CalloutHide();

    QWidget* FPanelNavigator;
    QGridLayout* FBar = nullptr;
    QWidget* FToolBar = nullptr;
    QWidget* FNavigatorHost;
    TfrDateNavigator* FDateNavigator;
    QLabel* FLabelPeriod;
    QWidget* FPanelTargetGlucose;
    QLabel* FLabelTargetGlucose;
    QLabel* FLabelGlucoseUnit;
    QToolButton* FButtonXAxisAutoRange;
    QToolButton* FButtonTabView;
    QLabel* FPanelDataNotAssigned;
    TGlucoseChartPlot* FChart;
    TGlucoseChartCallout* FCallout;
    bool FCalloutRight = false;
};

// The toolbar's pictures: 0 automatic value range, 1 tabbed layout.
QIcon ChartToolIcon(int AIndex);

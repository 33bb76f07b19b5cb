#pragma once

#include "view/mvw.vForm.h"

class TvmGlucoseSingleView;

// The chart above the statistics. Holds no view of its own: it docks the chart and statistics
// views when it is docked itself, and when the layout preference turns to it.
class TvGlucoseSingleView : public Tv<TvmGlucoseSingleView>
{
    Q_OBJECT
public:
    explicit TvGlucoseSingleView(QWidget* AOwner = nullptr);
    ~TvGlucoseSingleView() override;

    void PlaceOnForms();

    QWidget* PanelChart() const { return FPanelChart; }
    QWidget* PanelAnalysis() const { return FPanelAnalysis; }

private:
    QWidget* FPanelChart;
    QWidget* FSplitter1;
    QWidget* FPanelAnalysis;
};

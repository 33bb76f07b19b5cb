#pragma once

#include "view/mvw.vForm.h"

class QTabWidget;
class TvmGlucoseTabView;

// The chart and the statistics on two tabs, "Graph" first. Holds no view of its own: it docks the
// two views when it is docked itself, and when the layout preference turns to it.
class TvGlucoseTabView : public Tv<TvmGlucoseTabView>
{
    Q_OBJECT
public:
    explicit TvGlucoseTabView(QWidget* AOwner = nullptr);
    ~TvGlucoseTabView() override;

    void PlaceOnForms();

    QTabWidget* PageControlTabView() const { return FPageControlTabView; }
    QWidget* TabSheetChart() const { return FTabSheetChart; }
    QWidget* TabSheetAnalysisMatrix() const { return FTabSheetAnalysisMatrix; }

private:
    void Retranslate();

    QTabWidget* FPageControlTabView;
    QWidget* FTabSheetChart;
    QWidget* FTabSheetAnalysisMatrix;
};

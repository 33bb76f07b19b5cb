/*
 * Hosts the chart and analyser views on two tabs of one tab widget that fills the view without
 * margins. The tabs are made with empty titles; Retranslate, handed to FollowLanguage, sets them
 * by index. PlaceOnForms docks each view into its tab sheet, both when this view is placed and
 * when the view model reports a layout change. The destructor calls GlucoseLayoutRelease on both
 * sheets.
 */
#include "view/_v.Glucose.TabView.h"

#include "view/_v.Glucose.Layout.h"
#include "view/mvw.vForm.Helpers.h"
#include "viewmodel/vm.Glucose.TabView.h"

#include <QTabWidget>
#include <QVBoxLayout>

TvGlucoseTabView::TvGlucoseTabView(QWidget* AOwner) : Tv(AOwner, QString::fromLatin1(staticMetaObject.className()))
{
    setObjectName(QStringLiteral("vGlucoseTabView"));
    setWindowTitle(QStringLiteral("vGlucoseTabView"));
    resize(651, 338);

    FPageControlTabView = new QTabWidget(this);
    FPageControlTabView->setObjectName(QStringLiteral("PageControlTabView"));
    FTabSheetChart = new QWidget(FPageControlTabView);
    FTabSheetChart->setObjectName(QStringLiteral("TabSheetChart"));
    FTabSheetAnalysisMatrix = new QWidget(FPageControlTabView);
    FTabSheetAnalysisMatrix->setObjectName(QStringLiteral("TabSheetAnalysisMatrix"));
    // The order of these calls fixes the indexes Retranslate uses: 0 is the chart, 1 the analysis
    // matrix.
    FPageControlTabView->addTab(FTabSheetChart, QString());
    FPageControlTabView->addTab(FTabSheetAnalysisMatrix, QString());
    // The chart tab is the one shown when the view first appears.
    FPageControlTabView->setCurrentWidget(FTabSheetChart);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FPageControlTabView);

    FollowLanguage(this, [this] { Retranslate(); });
    SetOnPlaceOn([this] { PlaceOnForms(); });
    // The same PlaceOnForms serves both the placement of this view and a later change of the
    // layout preference.
    Bind(&TvmGlucoseTabView::OnLayoutChange, &TvmGlucoseTabView::SetOnLayoutChange,
         std::function<void()>([this] { PlaceOnForms(); }));
}

TvGlucoseTabView::~TvGlucoseTabView()
{
    GlucoseLayoutRelease(FTabSheetChart);
    GlucoseLayoutRelease(FTabSheetAnalysisMatrix);
}

void TvGlucoseTabView::Retranslate()
{
    FPageControlTabView->setTabText(0, vTr("Graph"));
    FPageControlTabView->setTabText(1, vTr("Analysis Matrix"));
}

void TvGlucoseTabView::PlaceOnForms()
{
    GlucoseLayoutPlace(vGlucoseChartClass, FTabSheetChart);
    GlucoseLayoutPlace(vGlucoseAnalyserClass, FTabSheetAnalysisMatrix);
}

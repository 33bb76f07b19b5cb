// The single and tabbed layouts dock the chart and statistics views that exist (stand-ins here),
// follow the layout preference, and never take the views with them when they go.
#include "view/_v.Glucose.TabView.h"

#include "framework/mvw.Services.h"
#include "model/m.Preference.h"
#include "view/GlucoseViewFixture.h"
#include "view/_v.Glucose.SingleView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTabWidget>

namespace {

// Registered under the real views' class names, as the chart and statistics forms register.
struct TStandIns
{
    TvFormWidget Chart{nullptr, QStringLiteral("TvGlucoseChart")};
    TvFormWidget Analyser{nullptr, QStringLiteral("TvGlucoseAnalyser")};
    TStandIns()
    {
        Chart.setObjectName("vGlucoseChart");
        Analyser.setObjectName("vGlucoseAnalyser");
    }
};

void SetLayout(TChartLayout ALayout) { ServiceList->Get<TPreferenceChart>()->SetLayout(ALayout); }

} // namespace

TEST(GlucoseLayouts, DockedLayoutTakesTheViewsAndFollowsThePreference)
{
    TGlucoseViewFixture fixture;
    SetLayout(TChartLayout::clSingle);
    TStandIns views;
    QWidget page;
    page.resize(800, 640);
    TvGlucoseSingleView single;
    TvGlucoseTabView tabs;

    // The readings page docks the layout in force; the layout docks the views.
    TvForm::PlaceOn(&single, &page);
    page.show();
    QApplication::processEvents();
    EXPECT_EQ(views.Chart.parentWidget(), single.PanelChart());
    EXPECT_EQ(views.Analyser.parentWidget(), single.PanelAnalysis());
    EXPECT_TRUE(views.Chart.isVisible());
    EXPECT_EQ(single.PanelAnalysis()->height(), 357);
    EXPECT_GT(single.PanelChart()->height(), 200);

    // To tabs: the tabbed layout moves the same views, the single layout does nothing.
    views.Chart.setProperty("page", 3);
    SetLayout(TChartLayout::clTab);
    EXPECT_EQ(views.Chart.parentWidget(), tabs.TabSheetChart());
    EXPECT_EQ(views.Analyser.parentWidget(), tabs.TabSheetAnalysisMatrix());
    EXPECT_EQ(tabs.PageControlTabView()->currentWidget(), tabs.TabSheetChart());
    EXPECT_EQ(tabs.PageControlTabView()->tabText(0), "Graph");
    EXPECT_EQ(tabs.PageControlTabView()->tabText(1), "Analysis Matrix");

    // And back: the very same views, with whatever they showed.
    SetLayout(TChartLayout::clSingle);
    EXPECT_EQ(views.Chart.parentWidget(), single.PanelChart());
    EXPECT_EQ(views.Chart.property("page").toInt(), 3);
}

TEST(GlucoseLayouts, ALayoutThatGoesLeavesTheViewsAlive)
{
    TGlucoseViewFixture fixture;
    TStandIns views;
    QPointer<QWidget> chart = &views.Chart;
    {
        TvGlucoseTabView tabs;
        tabs.PlaceOnForms();
        EXPECT_EQ(views.Chart.parentWidget(), tabs.TabSheetChart());
    }
    ASSERT_TRUE(chart);
    EXPECT_EQ(views.Chart.parentWidget(), nullptr);
    {
        TvGlucoseSingleView single;
        single.PlaceOnForms();
        EXPECT_EQ(views.Analyser.parentWidget(), single.PanelAnalysis());
    }
    EXPECT_EQ(views.Analyser.parentWidget(), nullptr);
}

TEST(GlucoseLayouts, WithoutTheViewsNothingIsDocked)
{
    TGlucoseViewFixture fixture;
    TvGlucoseSingleView single;
    TvGlucoseTabView tabs;
    single.PlaceOnForms();
    tabs.PlaceOnForms();
    SetLayout(TChartLayout::clTab);
    EXPECT_TRUE(tabs.TabSheetChart()->findChildren<QWidget*>().isEmpty());
    EXPECT_EQ(tabs.PageControlTabView()->currentIndex(), 0);
}

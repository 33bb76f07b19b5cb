/*
 * Stacks a chart panel over a fixed-height analysis panel, with a hidden 5-pixel strip between
 * them, and fills both through the shared glucose layout functions. PlaceOnForms puts the chart
 * view into the upper panel and the analyser view into the lower one. It runs when this view is
 * placed on a form and again whenever the view model reports a layout change. The destructor calls
 * GlucoseLayoutRelease on both panels while they still exist.
 */
#include "view/_v.Glucose.SingleView.h"

#include "view/_v.Glucose.Layout.h"
#include "viewmodel/vm.Glucose.SingleView.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

// The chart's panel, closed at its bottom by two thin lines.
class TLinedPanel : public QWidget
{
public:
    // The 4-pixel bottom margin keeps docked content clear of the band where the two lines are
    // painted.
    explicit TLinedPanel(QWidget* AParent) : QWidget(AParent) { setContentsMargins(0, 0, 0, 4); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QColor(0xE1, 0xE1, 0xE1));
        // With a height of 100 the lines fall on rows 96 and 99, both inside the bottom margin,
        // with two rows of background between them.
        p.drawLine(0, height() - 4, width() - 1, height() - 4);
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
    }
};

} // namespace

TvGlucoseSingleView::TvGlucoseSingleView(QWidget* AOwner) : Tv(AOwner, QString::fromLatin1(staticMetaObject.className()))
{
    setObjectName(QStringLiteral("vGlucoseSingleView"));
    setWindowTitle(QStringLiteral("vGlucoseSingleView"));
    resize(751, 575);

    FPanelChart = new TLinedPanel(this);
    FPanelChart->setObjectName(QStringLiteral("PanelChart"));
    FSplitter1 = new QWidget(this);
    FSplitter1->setObjectName(QStringLiteral("Splitter1"));
    FSplitter1->setFixedHeight(5);
    // Hidden, the strip takes no room in the layout, so the chart panel meets the analysis panel
    // directly.
    FSplitter1->hide();
    FPanelAnalysis = new QWidget(this);
    FPanelAnalysis->setObjectName(QStringLiteral("PanelAnalysis"));
    // Fixed, so this panel never takes or gives height when the window is resized.
    FPanelAnalysis->setFixedHeight(357);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Stretch 1 gives the chart panel all the height the 357-pixel analysis panel leaves.
    layout->addWidget(FPanelChart, 1);
    layout->addWidget(FSplitter1);
    layout->addWidget(FPanelAnalysis);

    SetOnPlaceOn([this] { PlaceOnForms(); });
    Bind(&TvmGlucoseSingleView::OnLayoutChange, &TvmGlucoseSingleView::SetOnLayoutChange,
         std::function<void()>([this] { PlaceOnForms(); }));
}

TvGlucoseSingleView::~TvGlucoseSingleView()
{
    GlucoseLayoutRelease(FPanelChart);
    GlucoseLayoutRelease(FPanelAnalysis);
}

void TvGlucoseSingleView::PlaceOnForms()
{
    GlucoseLayoutPlace(vGlucoseChartClass, FPanelChart);
    GlucoseLayoutPlace(vGlucoseAnalyserClass, FPanelAnalysis);
}

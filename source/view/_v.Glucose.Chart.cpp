#include "view/_v.Glucose.Chart.h"

#include "view/_frDateNavigator.h"
#include "view/_v.Glucose.Chart.Callout.h"
#include "view/_v.Glucose.Chart.Plot.h"
#include "view/mvw.Application.h"
#include "view/mvw.ElidedLabel.h"
#include "view/mvw.Images.h"
#include "view/mvw.vForm.Helpers.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The callbacks live in the view model's bases; Bind takes them as members of the view model.
template <class T, class Sig, class B>
auto Getter(std::function<Sig> (B::*AGet)() const) { return static_cast<std::function<Sig> (T::*)() const>(AGet); }
template <class T, class Sig, class B>
auto Setter(void (B::*ASet)(std::function<Sig>)) { return static_cast<void (T::*)(std::function<Sig>)>(ASet); }

// The navigator's designed room; a language whose words need more gets more.
constexpr int kNavigatorWidth = 369;
// The bar's designed height, and that of the period's own line when the bar is short.
constexpr int kBarRowHeight = 23;
// Hovering here would put the pointer under the callout's usual place, so the box moves right.
const QRect kCalloutDodge(0, 0, 275, 45);
constexpr int kCalloutLeft = 45;
constexpr int kCalloutTop = 10;

// The bar over the chart, which arranges itself again whenever its width or what its controls ask
// for changes.
class TNavigatorBar : public QWidget
{
public:
    using QWidget::QWidget;
    std::function<void()> OnArrange;

protected:
    bool event(QEvent* AEvent) override
    {
        const bool result = QWidget::event(AEvent);
        if ((AEvent->type() == QEvent::Resize || AEvent->type() == QEvent::LayoutRequest) && OnArrange)
            OnArrange();
        return result;
    }
};

// A panel that reports a click on it, its labels included: they leave the mouse to it, so one
// click is reported once.
class TClickPanel : public QWidget
{
public:
    TClickPanel(QWidget* AParent, std::function<void()> AClick) : QWidget(AParent), FClick(std::move(AClick)) {}

protected:
    void mouseReleaseEvent(QMouseEvent* AEvent) override
    {
        if (AEvent->button() != Qt::LeftButton) {
            QWidget::mouseReleaseEvent(AEvent);
            return;
        }
        AEvent->accept();
        if (rect().contains(AEvent->position().toPoint()) && FClick)
            FClick();
    }

private:
    std::function<void()> FClick;
};

QToolButton* ToolButton(QWidget* AParent, const char* AName, int AImage)
{
    auto* button = new QToolButton(AParent);
    button->setObjectName(QString::fromLatin1(AName));
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setIcon(ChartToolIcon(AImage));
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(22, 21);
    return button;
}

} // namespace

namespace {

void ChartToolDraw(QPainter& p, int AIndex)
{
    const QColor ink(0x3A, 0x4A, 0x5C);
    if (AIndex == 0) {
        // A value axis with a double arrow: the range follows the page.
        p.setPen(QPen(ink, 1.2));
        p.drawLine(QPointF(3, 2), QPointF(3, 14));
        p.drawLine(QPointF(3, 14), QPointF(15, 14));
        p.setPen(QPen(QColor(0x1A, 0x6C, 0xD2), 1.4));
        p.drawLine(QPointF(10, 3), QPointF(10, 11));
        QPainterPath up, down;
        up.moveTo(7, 5.5);
        up.lineTo(10, 2.5);
        up.lineTo(13, 5.5);
        down.moveTo(7, 8.5);
        down.lineTo(10, 11.5);
        down.lineTo(13, 8.5);
        p.drawPath(up);
        p.drawPath(down);
    } else {
        // Two tabs over a page.
        p.setPen(QPen(ink, 1.1));
        p.setBrush(QColor(0xE8, 0xEE, 0xF6));
        p.drawRect(QRectF(1.5, 5.5, 13, 9));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 2.5, 6, 3));
        p.setBrush(QColor(0xC8, 0xD4, 0xE4));
        p.drawRect(QRectF(7.5, 2.5, 6, 3));
    }
}

}   // namespace

QIcon ChartToolIcon(int AIndex)
{
    return DrawnIcon(16, 16, [AIndex](QPainter& p) { ChartToolDraw(p, AIndex); });
}

TvGlucoseChart::TvGlucoseChart(QWidget* AOwner) : Tv(AOwner, QString::fromLatin1(staticMetaObject.className()))
{
    setObjectName(QStringLiteral("vGlucoseChart"));
    resize(600, 338);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    BuildNavigatorBar();
    BuildChart();

    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);
    form->addWidget(FPanelNavigator);
    form->addWidget(FPanelDataNotAssigned);
    form->addWidget(FChart, 1);
    form->addStretch(0);

    ConnectSignals();
    FollowLanguage(this, [this] { Retranslate(); });
    GlucosePreferenceAssign();
    TargetGlucoseDrawToChart();
    BindViewModel();
}

// The date navigator, the period, the target range and the tool buttons in one bar.
void TvGlucoseChart::BuildNavigatorBar()
{
    auto* panel = new TNavigatorBar(this);
    panel->OnArrange = [this] { ArrangeNavigatorBar(); };
    FPanelNavigator = panel;
    FPanelNavigator->setObjectName(QStringLiteral("PanelNavigator"));
    FPanelNavigator->setFixedHeight(kBarRowHeight);
    FNavigatorHost = new QWidget(FPanelNavigator);
    FNavigatorHost->setObjectName(QStringLiteral("NavigatorHost"));
    // The designed room when the bar has it, down to what the frame needs when it has not; never
    // less: the frame's buttons and track bar would overlap.
    FNavigatorHost->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    FDateNavigator = new TfrDateNavigator;
    FDateNavigator->SetNavigator(&Getvm()->Navigator());
    FDateNavigator->SetDayUnitCaption(QStringLiteral("Day "));
    PlaceNavigator(FDateNavigator);
    // The period is the first thing read on the page: where the bar is too short for it, it takes
    // a line of its own under the bar (ArrangeNavigatorBar), and is cut only where even that line
    // is short, with the whole period as its tooltip.
    FLabelPeriod = new TElidedLabel(FPanelNavigator);
    FLabelPeriod->setObjectName(QStringLiteral("LabelPeriod"));
    FLabelPeriod->setEnabled(false);
    BuildTargetPanel();
    FToolBar = BuildToolBar();

    FBar = new QGridLayout(FPanelNavigator);
    FBar->setContentsMargins(0, 0, 2, 0);
    FBar->setHorizontalSpacing(4);
    FBar->setVerticalSpacing(0);
    FBar->addWidget(FNavigatorHost, 0, 0);
    FBar->addWidget(FLabelPeriod, 0, 1);
    FBar->addWidget(FPanelTargetGlucose, 0, 2);
    FBar->addWidget(FToolBar, 0, 3);
    FBar->setColumnStretch(1, 1);
}

void TvGlucoseChart::ArrangeNavigatorBar()
{
    if (!FBar)
        return;
    const int spacing = FBar->horizontalSpacing();
    const QMargins margins = FBar->contentsMargins();
    const int oneRow = margins.left() + margins.right() + FNavigatorHost->sizeHint().width() +
        FLabelPeriod->sizeHint().width() + FPanelTargetGlucose->sizeHint().width() + FToolBar->sizeHint().width() +
        3 * spacing;
    const bool twoRows = FPanelNavigator->width() < oneRow;
    int row = 0, column = 0, span = 0;
    FBar->getItemPosition(FBar->indexOf(FLabelPeriod), &row, &column, &span, &span);
    if (twoRows == (row == 1))
        return;
    FBar->removeWidget(FLabelPeriod);
    if (twoRows)
        FBar->addWidget(FLabelPeriod, 1, 0, 1, 4);
    else
        FBar->addWidget(FLabelPeriod, 0, 1);
    FBar->setRowMinimumHeight(1, twoRows ? kBarRowHeight : 0);
    FPanelNavigator->setFixedHeight(twoRows ? 2 * kBarRowHeight : kBarRowHeight);
}

// The target range and its unit; a click on either opens the targets.
void TvGlucoseChart::BuildTargetPanel()
{
    const std::function<void()> openTargets = Guarded([this] { Getvm()->OpenTargetGlucoseDlg(); });
    FPanelTargetGlucose = new TClickPanel(FPanelNavigator, openTargets);
    FPanelTargetGlucose->setObjectName(QStringLiteral("PanelTargetGlucose"));
    FPanelTargetGlucose->setCursor(Qt::PointingHandCursor);
    FLabelTargetGlucose = new QLabel(FPanelTargetGlucose);
    FLabelTargetGlucose->setObjectName(QStringLiteral("LabelTargetGlucose"));
    FLabelTargetGlucose->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FLabelGlucoseUnit = new QLabel(FPanelTargetGlucose);
    FLabelGlucoseUnit->setObjectName(QStringLiteral("LabelGlucoseUnit"));
    FLabelGlucoseUnit->setAlignment(Qt::AlignCenter);
    for (QLabel* label : {FLabelTargetGlucose, FLabelGlucoseUnit})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* target = new QHBoxLayout(FPanelTargetGlucose);
    target->setContentsMargins(6, 0, 6, 0);
    target->setSpacing(4);
    target->addWidget(FLabelTargetGlucose);
    target->addWidget(FLabelGlucoseUnit);
}

QWidget* TvGlucoseChart::BuildToolBar()
{
    auto* toolBar = new QWidget(FPanelNavigator);
    toolBar->setObjectName(QStringLiteral("ToolBar"));
    auto* separator = new QFrame(toolBar);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    FButtonXAxisAutoRange = ToolButton(toolBar, "ButtonXAxisAutoRange", 0);
    FButtonTabView = ToolButton(toolBar, "ButtonTabView", 1);
    auto* tools = new QHBoxLayout(toolBar);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(1);
    tools->addWidget(separator);
    tools->addWidget(FButtonXAxisAutoRange);
    tools->addWidget(FButtonTabView);
    return toolBar;
}

// The notice of readings no one owns yet above the chart, and the chart with its callout.
void TvGlucoseChart::BuildChart()
{
    FPanelDataNotAssigned = new QLabel(this);
    FPanelDataNotAssigned->setObjectName(QStringLiteral("PanelDataNotAssigned"));
    FPanelDataNotAssigned->setAlignment(Qt::AlignCenter);
    FPanelDataNotAssigned->setFixedHeight(41);

    FChart = new TGlucoseChartPlot(this);
    FChart->hide();
    FCallout = new TGlucoseChartCallout;
    FChart->chart()->scene()->addItem(FCallout);
    FCallout->hide();
}

void TvGlucoseChart::ConnectSignals()
{
    connect(FChart, &TGlucoseChartPlot::MouseMoved, this,
        Guarded([this](const QPoint& p) { ChartMouseMove(p.x(), p.y()); }));
    connect(FChart, &TGlucoseChartPlot::Clicked, this, Guarded([this] { ChartClick(); }));
    connect(FChart, &TGlucoseChartPlot::Resized, this, [this] { CalloutPlace(); });
    // The state, not the click: a screen reader's Toggle changes it without a click. The buttons
    // only show the settings when these change elsewhere (GlucosePreferenceAssign); a change the
    // settings refuse puts them back.
    const auto restore = [this] { GlucosePreferenceAssign(); };
    connect(FButtonXAxisAutoRange, &QToolButton::toggled, this,
        Guarded(
            [this](bool down) {
                Getvm()->SetXAxisAutoRange(down);
                XAxisMaxValueAssign();
            },
            restore));
    connect(FButtonTabView, &QToolButton::toggled, this,
        Guarded([this](bool down) { Getvm()->SetChartLayout(down ? TChartLayout::clTab : TChartLayout::clSingle); },
            restore));
}

void TvGlucoseChart::BindViewModel()
{
    using TvmC = TvmGlucoseChart;
    Bind(Getter<TvmC>(&TvmC::OnPageChanged), Setter<TvmC>(&TvmC::SetOnPageChanged), std::function<void()>([this] { PageAssign(); }));
    Bind(Getter<TvmC>(&TvmC::OnValueAssigned), Setter<TvmC>(&TvmC::SetOnValueAssigned), std::function<void()>([this] {
             TargetGlucoseDrawToChart();
             ChartAndNavigatorDataAssign();
         }));
    const std::function<void()> targets = [this] {
        TargetGlucoseDrawToChart();
        FChart->Recolor(TChartPage::From(*Getvm()));
    };
    Bind(Getter<TvmC>(&TvmC::OnUserUpdated), Setter<TvmC>(&TvmC::SetOnUserUpdated), targets);
    Bind(Getter<TvmC>(&TvmC::OnPereferencesTargetGlucoseChagned), Setter<TvmC>(&TvmC::SetOnPereferencesTargetGlucoseChagned), targets);
    Bind(Getter<TvmC>(&TvmC::OnFindIdx), Setter<TvmC>(&TvmC::SetOnFindIdx), std::function<void(int)>([this](int idx) { SetCallout(idx); }));
    Bind(Getter<TvmC>(&TvmC::OnChartBmp), Setter<TvmC>(&TvmC::SetOnChartBmp), std::function<QImage()>([this] { return ChartBitmap(); }));
    Bind(Getter<TvmC>(&TvmC::OnChartDrawing), Setter<TvmC>(&TvmC::SetOnChartDrawing),
         std::function<TChartDrawing()>([this] { return ChartDrawing(); }));
    Bind(Getter<TvmC>(&TvmC::OnPreferencesChanged), Setter<TvmC>(&TvmC::SetOnPreferencesChanged), std::function<void()>([this] { GlucosePreferenceAssign(); }));
}

void TvGlucoseChart::Retranslate()
{
    if (!Getvm()->PeriodAssigned())
        FLabelPeriod->setText(vTr("No data to view"));
    ArrangeNavigatorBar();
    FPanelDataNotAssigned->setText(vTr("There is no data to display."));
    FButtonXAxisAutoRange->setToolTip(vTr("Automatic value range"));
    FButtonTabView->setToolTip(vTr("Tab view"));
    FPanelTargetGlucose->setToolTip(vTr("Target glucose"));
    FChart->setAccessibleName(vTr("Glucose graph"));
    AccessibleNamesFromCaptions(this);
    // Announced by the range it shows (TargetGlucoseDrawToChart); what it is, as its description.
    FLabelTargetGlucose->setAccessibleDescription(vTr("Target glucose"));
}

void TvGlucoseChart::PlaceNavigator(QWidget* AFrame)
{
    if (!AFrame)
        return;
    QLayout* host = FNavigatorHost->layout();
    if (!host) {
        auto* column = new QVBoxLayout(FNavigatorHost);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addSpacerItem(new QSpacerItem(kNavigatorWidth, 0, QSizePolicy::Preferred, QSizePolicy::Fixed));
        host = column;
    }
    AFrame->setParent(FNavigatorHost);
    host->addWidget(AFrame);
    AFrame->show();
}

bool TvGlucoseChart::CalloutActive() const { return FCallout->isVisible(); }

void TvGlucoseChart::GlucosePreferenceAssign()
{
    TvmGlucoseChart* vm = Getvm();
    const QSignalBlocker quietRange(FButtonXAxisAutoRange);
    const QSignalBlocker quietTabs(FButtonTabView);
    FButtonXAxisAutoRange->setChecked(vm->XAxisAutoRange());
    FButtonTabView->setChecked(vm->ChartLayout() == TChartLayout::clTab);
}

void TvGlucoseChart::TargetGlucoseDrawToChart()
{
    TvmGlucoseChart* vm = Getvm();
    FChart->SetBand(vm->Hypo(), vm->Hyper());
    FLabelTargetGlucose->setText(QStringLiteral("%1 ~ %2").arg(vm->TvmGlucose::HypoStr(), vm->TvmGlucose::HyperStr()));
    FLabelTargetGlucose->setAccessibleName(FLabelTargetGlucose->text());
    FLabelGlucoseUnit->setText(vm->GlucoseUnitStr());
    XAxisMaxValueAssign();
}

void TvGlucoseChart::ChartAndNavigatorDataAssign()
{
    // The view model has paged the new readings by now; this shows the page it settled on.
    TvmGlucoseChart* vm = Getvm();
    const int count = vm->GlucosesAssigned() ? vm->Count() : 0;
    FLabelPeriod->setEnabled(count > 0);
    PageAssign();
    FPanelDataNotAssigned->setVisible(count == 0);
    FChart->setVisible(count > 0);
}

void TvGlucoseChart::PageAssign()
{
    // A new page starts without a callout: a click now names the page's oldest reading.
    CalloutHide();
    FChart->Assign(TChartPage::From(*Getvm()));
    DateNavigatorPeriodAssign();
    XAxisMaxValueAssign();
}

void TvGlucoseChart::DateNavigatorPeriodAssign()
{
    TvmGlucoseChart* vm = Getvm();
    if (vm->PeriodAssigned())
        FLabelPeriod->setText(QStringLiteral("%1 ~ %2").arg(vm->PeriodMinStr(), vm->PeriodMaxStr()));
    else
        FLabelPeriod->setText(vTr("No data to view"));
    ArrangeNavigatorBar();
}

void TvGlucoseChart::XAxisMaxValueAssign()
{
    FChart->SetValueMax(Getvm()->XAxisMaxValue());
    CalloutPlace();
}

void TvGlucoseChart::ChartMouseMove(int X, int Y)
{
    const int idx = FChart->NearestIndex(QPoint(X, Y));
    if (idx < 0 || !FChart->OnPage(idx))
        return;
    FCalloutRight = kCalloutDodge.contains(X, Y);
    SetCallout(idx);
    Getvm()->SetAnnotationIdx(idx);
}

void TvGlucoseChart::ChartClick() { Getvm()->FindInLogbook(); }

void TvGlucoseChart::SetCallout(int AIndex)
{
    TvmGlucoseChart* vm = Getvm();
    if (!vm->GlucosesAssigned() || AIndex < 0 || AIndex > vm->Count() - 1)
        return;
    FCallout->SetText(QStringLiteral("%1 %2\n%3 %4")
                          .arg(vm->GetDateStr(AIndex), vm->GetTimeStr(AIndex), vm->GetValueStr(AIndex), vm->GetEventStr(AIndex)));
    FCallout->setData(0, AIndex);
    FCallout->show();
    CalloutPlace();
}

void TvGlucoseChart::CalloutPlace()
{
    if (!FCallout->isVisible())
        return;
    const int idx = FCallout->data(0).toInt();
    TvmGlucoseChart* vm = Getvm();
    if (!vm->GlucosesAssigned() || idx < 0 || idx >= vm->Count())
        return;
    const QPointF at = FChart->PositionOf(vm->GetDateTime(idx), vm->GetValueToChartX(idx));
    FCallout->SetAnchor(FChart->mapToScene(at.toPoint()));
    const QPointF box = FCalloutRight ? QPointF(FChart->width() - TGlucoseChartCallout::BoxWidth - 10, kCalloutTop)
                                      : QPointF(kCalloutLeft, kCalloutTop);
    FCallout->SetBoxAt(FChart->mapToScene(box.toPoint()));
}

void TvGlucoseChart::CalloutHide()
{
    FCallout->hide();
    FCalloutRight = false;
}

QImage TvGlucoseChart::ChartBitmap()
{
    // Drawn by a chart of its own at the asked size: the screen's chart, its callout included,
    // stays as it is.
    const QRect rect = Getvm()->ExportRect;
    return TGlucoseChartPlot::Render(TChartPage::From(*Getvm()), rect.size());
}

TChartDrawing TvGlucoseChart::ChartDrawing()
{
    return TGlucoseChartPlot::Drawing(TChartPage::From(*Getvm()), Getvm()->ExportRect.size());
}

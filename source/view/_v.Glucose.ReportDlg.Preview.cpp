/*
 * Shows a prepared TReportPage in a scroll area through an inner TPageView widget. That widget
 * paints the page at the owner's zoom inside a fixed margin and maps mouse positions back to page
 * coordinates for hints and clicks. Zoom is computed from the viewport every time it is asked for,
 * so the page-width and whole-page modes follow resizing. Relayout sizes the inner widget from
 * that factor and runs on every mode, factor or size change. SetPage only stores the pointer, so
 * the preview does not own the page.
 */
#include "view/_v.Glucose.ReportDlg.Preview.h"

#include "view/_v.Glucose.ReportDlg.Page.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kMargin = 10;
}

class TReportPreview::TPageView : public QWidget
{
public:
    TPageView(TReportPreview* AOwner) : QWidget(AOwner), FOwner(AOwner)
    {
        setObjectName(QStringLiteral("PreviewPage"));
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Grey background first, then a darker copy of the page offset by 3 pixels as its shadow,
        // then the page itself. With no page set, a blank white page is shown.
        painter.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        const QRectF page = PageRect();
        painter.fillRect(page.translated(3, 3), QColor(0x50, 0x50, 0x50));
        if (FOwner->FPage)
            FOwner->FPage->PaintOn(painter, page);
        else
            painter.fillRect(page, Qt::white);
    }
    void mouseMoveEvent(QMouseEvent* AEvent) override
    {
        // ObjectAt returns empty when no page is set, so the page pointer is used only after a
        // name was found.
        const QString name = ObjectAt(AEvent->position());
        setCursor(name.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
        if (name.isEmpty())
            QToolTip::hideText();
        else if (const TReportObject* o = FOwner->FPage->PreparedObject(name))
            QToolTip::showText(AEvent->globalPosition().toPoint(), o->Hint, this);
    }
    void mousePressEvent(QMouseEvent* AEvent) override
    {
        if (AEvent->button() != Qt::LeftButton)
            return;
        const QString name = ObjectAt(AEvent->position());
        if (!name.isEmpty() && FOwner->OnClickObject)
            FOwner->OnClickObject(name);
    }

private:
    QRectF PageRect() const
    {
        const double zoom = FOwner->Zoom();
        return QRectF(kMargin, kMargin, ReportPageWidth * zoom, ReportPageHeight * zoom);
    }
    QString ObjectAt(const QPointF& APoint) const
    {
        if (!FOwner->FPage)
            return QString();
        const double zoom = FOwner->Zoom();
        // For example, at zoom 0.5 a mouse at (110, 60) becomes the page point ((110-10)/0.5,
        // (60-10)/0.5) = (200, 100).
        return FOwner->FPage->ObjectWithHintAt((APoint - QPointF(kMargin, kMargin)) / zoom);
    }

    TReportPreview* FOwner;
};

TReportPreview::TReportPreview(QWidget* AParent) : QScrollArea(AParent), FView(new TPageView(this))
{
    setObjectName(QStringLiteral("frxPreview"));
    setWidget(FView);
    // The inner widget keeps the size Relayout gives it, and the area scrolls whenever that size
    // is larger than the viewport.
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
    setStyleSheet(QStringLiteral("QScrollArea#frxPreview { background: #808080; }"));
    verticalScrollBar()->setSingleStep(20);
    // Always there: in page-width mode a bar that comes and goes would change the width it fits.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Relayout();
}

void TReportPreview::SetPage(const TReportPage* APage)
{
    FPage = APage;
    Refresh();
}

void TReportPreview::SetZoomMode(TReportZoomMode AMode)
{
    FMode = AMode;
    Relayout();
}

void TReportPreview::SetZoom(double AFactor)
{
    FFactor = std::max(0.25, AFactor);
    FMode = TReportZoomMode::Factor;
    Relayout();
}

double TReportPreview::Zoom() const
{
    const QSize area = viewport()->size();
    // The viewport minus a margin on each side, expressed in page units. In the fit modes the
    // factor is floored at 0.05, so a tiny viewport never gives a zero or negative factor.
    const double byWidth = (area.width() - 2.0 * kMargin) / ReportPageWidth;
    const double byHeight = (area.height() - 2.0 * kMargin) / ReportPageHeight;
    switch (FMode) {
    case TReportZoomMode::PageWidth: return std::max(0.05, byWidth);
    case TReportZoomMode::WholePage: return std::max(0.05, std::min(byWidth, byHeight));
    case TReportZoomMode::Factor: break;
    }
    return FFactor;
}

void TReportPreview::Refresh()
{
    FView->update();
}

void TReportPreview::ScrollBy(int AUnits)
{
    // Page units are converted to pixels at the current zoom, so 40 units at zoom 1.5 scroll 60
    // pixels.
    verticalScrollBar()->setValue(verticalScrollBar()->value() + static_cast<int>(std::lround(AUnits * Zoom())));
}

void TReportPreview::resizeEvent(QResizeEvent* AEvent)
{
    QScrollArea::resizeEvent(AEvent);
    // Relayout runs after the base handler, so Zoom reads the new viewport size.
    Relayout();
    // Page width and whole page follow the preview's size.
    if (FMode != TReportZoomMode::Factor && OnZoomChanged)
        OnZoomChanged();
}

void TReportPreview::Relayout()
{
    const double zoom = Zoom();
    // Width is floored, so in page-width mode the widget is never wider than the viewport and no
    // horizontal bar appears. Height is rounded up, so the page's bottom is not cut off. Each side
    // is kept at 1 or more.
    const int width = static_cast<int>(std::floor(ReportPageWidth * zoom)) + 2 * kMargin;
    const int height = static_cast<int>(std::ceil(ReportPageHeight * zoom)) + 2 * kMargin;
    FView->resize(std::max(width, 1), std::max(height, 1));
    FView->update();
}

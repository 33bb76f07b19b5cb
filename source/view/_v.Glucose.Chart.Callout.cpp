/*
 * Draws the chart's hover callout as a scene item: a fixed-size white box with bevelled edges and
 * text, a translucent circle on the anchor point, and a dashed line from the box to that point.
 * The position setters call prepareGeometryChange before they change anything, so the scene
 * follows the new bounding rectangle. SetText only repaints, because the box size never changes.
 */
#include "view/_v.Glucose.Chart.Callout.h"

#include <QPainter>

#include <algorithm>

namespace {
constexpr double kPointSize = 10;
}

TGlucoseChartCallout::TGlucoseChartCallout(QGraphicsItem* AParent) : QGraphicsItem(AParent)
{
    setZValue(1000);
    // Accepting no buttons lets clicks go through to the chart items beneath.
    setAcceptedMouseButtons(Qt::NoButton);
    setCursor(Qt::PointingHandCursor);
}

void TGlucoseChartCallout::SetText(const QString& AText)
{
    FText = AText;
    update();
}

void TGlucoseChartCallout::SetBoxAt(const QPointF& ATopLeft)
{
    if (FBoxAt == ATopLeft)
        return;
    // boundingRect depends on FBoxAt, so the scene must be told before the value changes.
    prepareGeometryChange();
    FBoxAt = ATopLeft;
}

void TGlucoseChartCallout::SetAnchor(const QPointF& AAnchor)
{
    if (FAnchor == AAnchor)
        return;
    prepareGeometryChange();
    FAnchor = AAnchor;
}

QRectF TGlucoseChartCallout::boundingRect() const
{
    // This is a 20×20 square around the anchor that covers the circle of radius 5. The 4-pixel
    // margin covers the pens' widths.
    const QRectF point(FAnchor - QPointF(kPointSize, kPointSize), QSizeF(2 * kPointSize, 2 * kPointSize));
    return Box().united(point).adjusted(-4, -4, 4, 4);
}

void TGlucoseChartCallout::paint(QPainter* APainter, const QStyleOptionGraphicsItem*, QWidget*)
{
    APainter->setRenderHint(QPainter::Antialiasing);
    const QRectF box = Box();
    // From the box's edge nearest the point.
    const QPointF from(std::clamp(FAnchor.x(), box.left(), box.right()), std::clamp(FAnchor.y(), box.top(), box.bottom()));
    QPen arrow(QColor(0x80, 0x80, 0x80), 3, Qt::DashDotDotLine, Qt::FlatCap);
    APainter->setPen(arrow);
    APainter->drawLine(from, FAnchor);

    APainter->setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    APainter->setBrush(QColor(0x80, 0x80, 0x80, 138));   // 46 % transparent
    APainter->drawEllipse(FAnchor, kPointSize / 2, kPointSize / 2);

    // Without antialiasing, the frame and bevel lines fall on whole pixels.
    APainter->setRenderHint(QPainter::Antialiasing, false);
    APainter->setPen(QPen(QColor(0x30, 0x30, 0x30), 2));
    APainter->setBrush(Qt::white);
    APainter->drawRect(box.adjusted(1, 1, -1, -1));
    const QRectF bevel = box.adjusted(2, 2, -3, -3);
    // White top and left edges with grey bottom and right edges make the box look raised.
    APainter->setPen(QPen(Qt::white, 1));
    APainter->drawLine(bevel.topLeft(), bevel.topRight());
    APainter->drawLine(bevel.topLeft(), bevel.bottomLeft());
    APainter->setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 1));
    APainter->drawLine(bevel.bottomLeft(), bevel.bottomRight());
    APainter->drawLine(bevel.topRight(), bevel.bottomRight());

    APainter->setPen(Qt::black);
    QFont font = APainter->font();
    font.setPointSizeF(8.5);
    APainter->setFont(font);
    APainter->drawText(box.adjusted(8, 3, -6, -3), Qt::AlignLeft | Qt::AlignVCenter, FText);
}

#pragma once
// The hover callout of the chart: a text box at a fixed place, a circle on the reading's point and
// a dashed arrow between them. It lives in the chart's scene, above the series.
#include <QGraphicsItem>
#include <QRectF>
#include <QString>

class TGlucoseChartCallout : public QGraphicsItem
{
public:
    static constexpr int BoxWidth = 190;
    static constexpr int BoxHeight = 40;

    explicit TGlucoseChartCallout(QGraphicsItem* AParent = nullptr);

    void SetText(const QString& AText);
    const QString& Text() const { return FText; }
    // The box's top left corner and the point, in scene coordinates.
    void SetBoxAt(const QPointF& ATopLeft);
    void SetAnchor(const QPointF& AAnchor);
    QRectF Box() const { return QRectF(FBoxAt, QSizeF(BoxWidth, BoxHeight)); }
    QPointF Anchor() const { return FAnchor; }

    QRectF boundingRect() const override;
    void paint(QPainter* APainter, const QStyleOptionGraphicsItem* AOption, QWidget* AWidget) override;

private:
    QString FText;
    QPointF FBoxAt{45, 10};
    QPointF FAnchor;
};

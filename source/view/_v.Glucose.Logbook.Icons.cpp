/*
 * Draws the logbook's three event pictures with QPainter paths on a 24 by 24 grid and hands each
 * drawing function to DrawnIcon at that size. The two meal pictures share one apple shape and the
 * stem and leaf; the post-meal one cuts a bite out of the apple. LogbookEventIcons returns them in
 * a fixed order, so a picture's position in the vector is its index.
 */
#include "view/_v.Glucose.Logbook.Icons.h"

#include "view/mvw.Images.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QPainterPath Apple()
{
    QPainterPath apple;
    apple.addEllipse(QRectF(4, 6.5, 16, 15));
    return apple;
}

void Stem(QPainter& APainter)
{
    APainter.setPen(QPen(QColor(0x6B, 0x4A, 0x2B), 1.6, Qt::SolidLine, Qt::RoundCap));
    APainter.drawLine(QPointF(12, 7.5), QPointF(13, 3.5));
    // The pen is cleared so the leaf is filled without an outline; the caller's brush is replaced
    // too, which is why Stem is drawn after the apple's body.
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(QColor(0x3C, 0xA0, 0x46));
    QPainterPath leaf;
    leaf.moveTo(13, 4.5);
    leaf.cubicTo(15, 1.5, 18.5, 2, 19, 3.5);
    leaf.cubicTo(17.5, 5.5, 15, 5.5, 13, 4.5);
    APainter.drawPath(leaf);
}

void PreMeal(QPainter& p)
{
    p.setPen(QPen(QColor(0xB8, 0x2A, 0x2A), 1.2));
    p.setBrush(QColor(0xE5, 0x48, 0x3E));
    p.drawPath(Apple());
    Stem(p);
}

void PostMeal(QPainter& p)
{
    QPainterPath bite;
    // The bite circle runs from x 15.5 to 24.5, past the apple's right edge at 20, so subtracting
    // it cuts a notch out of the right side rather than a hole.
    bite.addEllipse(QRectF(15.5, 8, 9, 9));
    p.setPen(QPen(QColor(0xB8, 0x2A, 0x2A), 1.2));
    p.setBrush(QColor(0xE5, 0x48, 0x3E));
    p.drawPath(Apple().subtracted(bite));
    Stem(p);
}

void ControlSolution(QPainter& p)
{
    p.setPen(QPen(QColor(0x3A, 0x4A, 0x5C), 1.2));
    p.setBrush(QColor(0xF4, 0xF6, 0xF8));
    // The vial's cap sits above its body, and the tinted fill covers only the lower part of the
    // body to show the liquid level.
    p.drawRoundedRect(QRectF(7.5, 2.5, 9, 4), 1, 1);
    p.drawRoundedRect(QRectF(6.5, 6.5, 11, 15), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x82, 0xB5, 0xB9).darker(115));
    p.drawRoundedRect(QRectF(7.2, 13, 9.6, 7.8), 1.5, 1.5);
}

} // namespace

std::vector<QIcon> LogbookEventIcons()
{
    return {DrawnIcon(24, 24, PreMeal), DrawnIcon(24, 24, PostMeal), DrawnIcon(24, 24, ControlSolution)};
}

/*
 * Draws the main window's logo and button glyphs with QPainter on canvases from PictureCanvas,
 * sized in points and multiplied by a device pixel ratio. The gear and clock glyphs come from the
 * program's images instead, resized by Image only when their size differs from the one asked for.
 * MainGlyph draws every other glyph in coordinates proportional to its size, so one shape serves
 * any size.
 */
#include "view/_v.Main.Pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kBlue(0x1A, 0x6C, 0xD2);
const QColor kRed(0xE0, 0x3A, 0x2A);
const QColor kGrey(0x50, 0x58, 0x62);

// A picture from the program's images at the size asked for; they are made at the size the main
// window shows them at.
QPixmap Image(const QString& AName, int ASize, qreal ARatio)
{
    const QPixmap picture = ImagePixmap(AName, ARatio);
    // Compared in device-independent pixels, so an image already at the asked size is returned
    // without a rescale.
    if (picture.deviceIndependentSize() == QSizeF(ASize, ASize))
        return picture;
    const qreal ratio = picture.devicePixelRatio();
    // Scaled in device pixels: 32 points at a ratio of 2 asks for 64 x 64, and the ratio set below
    // makes it report 32 x 32 again.
    QPixmap sized =
        picture.scaled(qRound(ASize * ratio), qRound(ASize * ratio), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    sized.setDevicePixelRatio(ratio);
    return sized;
}

} // namespace

QPixmap ProductLogo(qreal ARatio)
{
    QPixmap picture = PictureCanvas(258, 40, ARatio);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // A drop of blood over a rising line: the mark.
    QPainterPath drop;
    // The tip is at (18, 3); the first curve runs down the right side to (31, 26), the rightmost
    // point of the circle in the rectangle below.
    drop.moveTo(18, 3);
    drop.cubicTo(24, 13, 31, 20, 31, 26);
    // The circle has centre (18, 26) and radius 13; starting at 0 degrees and sweeping -180, the
    // arc runs clockwise on screen through the bottom point (18, 39) to (5, 26), where the second
    // curve climbs back to the tip.
    drop.arcTo(QRectF(5, 13, 26, 26), 0, -180);
    drop.cubicTo(5, 20, 12, 13, 18, 3);
    // Runs from the canvas's top to its bottom, 40 points down, lighter at the top and darker at
    // the bottom.
    QLinearGradient fill(0, 0, 0, 40);
    fill.setColorAt(0, QColor(0xF0, 0x5A, 0x48));
    fill.setColorAt(1, QColor(0xB8, 0x1E, 0x12));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(drop);
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(10, 28), QPointF(15, 24), QPointF(19, 29), QPointF(26, 20)}));

    QFont name(QStringLiteral("DejaVu Sans"));
    name.setPixelSize(25);
    name.setBold(true);
    p.setFont(name);
    p.setPen(kBlue);
    p.drawText(QRectF(40, 0, 150, 40), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Veltrana"));
    // The width of the bold name plus a trailing space, so the second word starts one space after
    // it; its box takes the rest of the 258-point width, 258 - 40 - used.
    const double used = QFontMetricsF(name).horizontalAdvance(QStringLiteral("Veltrana "));
    QFont dms = name;
    dms.setBold(false);
    p.setFont(dms);
    p.setPen(kGrey);
    p.drawText(QRectF(40 + used, 0, 258 - 40 - used, 40), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("DMS"));
    return picture;
}

QPixmap MainGlyph(TMainGlyph AGlyph, int ASize, qreal ARatio)
{
    if (AGlyph == TMainGlyph::Preferences)
        return Image(QStringLiteral("Gear"), ASize, ARatio);
    if (AGlyph == TMainGlyph::TimeSync)
        return Image(QStringLiteral("Clock"), ASize, ARatio);
    // Reached only by the glyphs drawn in code; the two image glyphs have returned above.
    QPixmap picture = PictureCanvas(ASize, ASize, ARatio);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = ASize;
    switch (AGlyph) {
    // Never reached after the early returns; listed so the switch names every enumerator.
    case TMainGlyph::Preferences:   // from the images, above
    case TMainGlyph::TimeSync: break;
    case TMainGlyph::About: {
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        // The circle is inset by 8 percent on each side; a white dot sits above a rounded white
        // bar, both centred on the glyph.
        p.drawEllipse(QRectF(0.08 * s, 0.08 * s, 0.84 * s, 0.84 * s));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(s / 2, 0.3 * s), 0.07 * s, 0.07 * s);
        p.drawRoundedRect(QRectF(0.43 * s, 0.42 * s, 0.14 * s, 0.34 * s), 0.04 * s, 0.04 * s);
        break;
    }
    case TMainGlyph::Update: {
        p.setPen(QPen(kBlue, s / 10, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Qt takes arc angles in sixteenths of a degree: starting at 30 degrees and sweeping 280
        // counter-clockwise, the arc ends at 310 and leaves an 80-degree gap on the right side.
        p.drawArc(QRectF(0.18 * s, 0.18 * s, 0.64 * s, 0.64 * s), 30 * 16, 280 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawPolygon(QPolygonF({QPointF(0.62 * s, 0.1 * s), QPointF(0.9 * s, 0.3 * s), QPointF(0.6 * s, 0.42 * s)}));
        break;
    }
    case TMainGlyph::Homepage: {
        p.setPen(Qt::NoPen);
        p.setBrush(kGrey);
        p.drawPolygon(QPolygonF({QPointF(0.5 * s, 0.12 * s), QPointF(0.9 * s, 0.48 * s), QPointF(0.1 * s, 0.48 * s)}));
        p.drawRect(QRectF(0.22 * s, 0.46 * s, 0.56 * s, 0.4 * s));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(0.43 * s, 0.6 * s, 0.14 * s, 0.26 * s));
        break;
    }
    case TMainGlyph::Video: {
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawRoundedRect(QRectF(0.06 * s, 0.2 * s, 0.88 * s, 0.6 * s), 0.16 * s, 0.16 * s);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(0.42 * s, 0.34 * s), QPointF(0.66 * s, 0.5 * s), QPointF(0.42 * s, 0.66 * s)}));
        break;
    }
    }
    return picture;
}

/*
 * Draws the readings page's button pictures with QPainter. Each picture is laid out in fractions
 * of the side s, so one drawing serves any icon size. UserGlucoseIcon hands DrawnIcon a square of
 * ASize and a painter callback. GlyphDraw chooses the shapes for a glyph, and the shapes share one
 * blue, green, red and grey palette.
 */
#include "view/_v.User.Glucose.Pictures.h"

#include "view/mvw.Images.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kBlue(0x1A, 0x6C, 0xD2);
const QColor kGreen(0x21, 0x8A, 0x3C);
const QColor kRed(0xD0, 0x3A, 0x2A);
const QColor kGrey(0x50, 0x58, 0x62);

// The head is a disc of radius 0.16s centred at (0.40s, 0.30s); at s = 32 that is radius 5.12 at
// (12.8, 9.6). The shoulders are one cubic curve from (0.10s, 0.88s) to (0.70s, 0.88s), closed
// along the bottom.
void Person(QPainter& p, double s, const QColor& AColor)
{
    p.setPen(Qt::NoPen);
    p.setBrush(AColor);
    p.drawEllipse(QPointF(0.40 * s, 0.30 * s), 0.16 * s, 0.16 * s);
    QPainterPath body;
    body.moveTo(0.10 * s, 0.88 * s);
    body.cubicTo(0.10 * s, 0.52 * s, 0.70 * s, 0.52 * s, 0.70 * s, 0.88 * s);
    body.closeSubpath();
    p.drawPath(body);
}

// A disc of radius 0.20s at the lower right, over the person. A horizontal white stroke of width
// s/12 (about 2.7 pixels at 32) makes a minus sign; APlus adds the vertical stroke.
void Badge(QPainter& p, double s, const QColor& AColor, bool APlus)
{
    const QPointF c(0.76 * s, 0.70 * s);
    p.setPen(Qt::NoPen);
    p.setBrush(AColor);
    p.drawEllipse(c, 0.20 * s, 0.20 * s);
    p.setPen(QPen(Qt::white, s / 12, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c.x() - 0.10 * s, c.y()), QPointF(c.x() + 0.10 * s, c.y()));
    if (APlus)
        p.drawLine(QPointF(c.x(), c.y() - 0.10 * s), QPointF(c.x(), c.y() + 0.10 * s));
}

// A white page with a grey outline, crossed by a coloured band that sticks out past the page's
// left edge (0.08s against 0.20s). The bold text is centred in the band at a pixel size of
// qRound(0.26s), which is 8 at s = 32.
void Sheet(QPainter& p, double s, const QColor& AColor, const QString& AText)
{
    p.setPen(QPen(kGrey, s / 24));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(0.20 * s, 0.08 * s, 0.60 * s, 0.84 * s));
    p.setPen(Qt::NoPen);
    p.setBrush(AColor);
    p.drawRect(QRectF(0.08 * s, 0.40 * s, 0.64 * s, 0.34 * s));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(qRound(0.26 * s));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0.08 * s, 0.40 * s, 0.64 * s, 0.34 * s), Qt::AlignCenter, AText);
}

// A paper tray on top, a grey rounded body, and an output sheet with two blue lines of text.
void Printer(QPainter& p, double s)
{
    p.setPen(QPen(kGrey, s / 24));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(0.28 * s, 0.10 * s, 0.44 * s, 0.30 * s));
    p.setBrush(kGrey);
    p.drawRoundedRect(QRectF(0.10 * s, 0.36 * s, 0.80 * s, 0.34 * s), 0.06 * s, 0.06 * s);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(0.28 * s, 0.58 * s, 0.44 * s, 0.32 * s));
    p.setPen(QPen(kBlue, s / 24));
    p.drawLine(QPointF(0.34 * s, 0.70 * s), QPointF(0.66 * s, 0.70 * s));
    p.drawLine(QPointF(0.34 * s, 0.80 * s), QPointF(0.60 * s, 0.80 * s));
}

// A left-pointing arrow: a round-joined chevron with its tip at (0.20s, 0.50s) and a shaft out to
// 0.80s.
void Back(QPainter& p, double s)
{
    p.setPen(QPen(kBlue, s / 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(0.48 * s, 0.22 * s), QPointF(0.20 * s, 0.50 * s), QPointF(0.48 * s, 0.78 * s)}));
    p.drawLine(QPointF(0.22 * s, 0.50 * s), QPointF(0.80 * s, 0.50 * s));
}

// A lid line with a handle above it, a tapered can, and two slightly slanted ribs inside it, all
// in red outline.
void Bin(QPainter& p, double s)
{
    p.setPen(QPen(kRed, s / 16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(0.18 * s, 0.24 * s), QPointF(0.82 * s, 0.24 * s));
    p.drawLine(QPointF(0.40 * s, 0.14 * s), QPointF(0.60 * s, 0.14 * s));
    p.drawPolygon(QPolygonF({QPointF(0.26 * s, 0.28 * s), QPointF(0.32 * s, 0.88 * s), QPointF(0.68 * s, 0.88 * s),
                             QPointF(0.74 * s, 0.28 * s)}));
    p.drawLine(QPointF(0.43 * s, 0.40 * s), QPointF(0.44 * s, 0.76 * s));
    p.drawLine(QPointF(0.57 * s, 0.40 * s), QPointF(0.56 * s, 0.76 * s));
}

// A value with no case here draws nothing, leaving the icon empty.
void GlyphDraw(QPainter& p, TUserGlucoseGlyph AGlyph, double s)
{
    switch (AGlyph) {
    case TUserGlucoseGlyph::NewUser:
        Person(p, s, kBlue);
        Badge(p, s, kGreen, true);
        break;
    case TUserGlucoseGlyph::ExistingUser:
        Person(p, s, kGrey);
        Badge(p, s, kBlue, true);
        break;
    case TUserGlucoseGlyph::Report: Printer(p, s); break;
    case TUserGlucoseGlyph::Excel: Sheet(p, s, kGreen, QStringLiteral("X")); break;
    case TUserGlucoseGlyph::Csv: Sheet(p, s, kBlue, QStringLiteral("CSV")); break;
    case TUserGlucoseGlyph::Back: Back(p, s); break;
    case TUserGlucoseGlyph::Delete: Bin(p, s); break;
    }
}

}   // namespace

// Width and height are both ASize, which also serves as the side s of every shape.
QIcon UserGlucoseIcon(TUserGlucoseGlyph AGlyph, int ASize)
{
    return DrawnIcon(ASize, ASize, [AGlyph, ASize](QPainter& p) { GlyphDraw(p, AGlyph, ASize); });
}

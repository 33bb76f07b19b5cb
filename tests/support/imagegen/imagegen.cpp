// The program's images, drawn at one, two and three times their size: "<name>.png",
// "<name>@2x.png" and "<name>@3x.png"; with a second folder, also the desktop's icon of the program
// in the icon theme's sizes. Usage: imagegen <folder> [<icon theme folder>]
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cstdio>
#include <functional>
#include <iterator>

namespace {

// kBlue is also the colour Hovered gives kind 0.
const QColor kBlue(0x1A, 0x6C, 0xD2);
const QColor kGrey(0x50, 0x58, 0x62);

// Draws in an s by s square: 16 vertices alternate between the outer radius 0.46 s and the inner
// 0.36 s, each pair spanning pi/8, so every tooth has a flat top and radial sides.
void Gear(QPainter& p, double s)
{
    const QPointF c(s / 2, s / 2);
    QPainterPath teeth;
    const int n = 8;
    for (int i = 0; i < n * 2; ++i) {
        const double r = (i % 2 ? 0.36 : 0.46) * s;
        for (int k = 0; k < 2; ++k) {
            // Angles start half a step before zero, so tooth 0 is centred on 3 o'clock: i = 0
            // gives -pi/16 and pi/16.
            const double a = (i + k) * M_PI / n - M_PI / (2 * n);
            const QPointF pt(c.x() + r * qCos(a), c.y() + r * qSin(a));
            if (i == 0 && k == 0)
                teeth.moveTo(pt);
            else
                teeth.lineTo(pt);
        }
    }
    teeth.closeSubpath();
    QPainterPath hole;
    // Subtracting the hole leaves the centre transparent; at s = 32 the teeth reach 14.72 px, the
    // gaps 11.52 px, and the hole's radius is 4.8 px.
    hole.addEllipse(c, 0.15 * s, 0.15 * s);
    p.setPen(Qt::NoPen);
    p.setBrush(kGrey);
    p.drawPath(teeth.subtracted(hole));
}

void Clock(QPainter& p, double s)
{
    const QPointF c(s / 2, s / 2);
    // Line widths scale with s; at s = 32 the rim is about 2.7 px wide around a face of 12.8 px
    // radius.
    p.setPen(QPen(kBlue, s / 12));
    p.setBrush(Qt::white);
    p.drawEllipse(c, 0.4 * s, 0.4 * s);
    p.setPen(QPen(kGrey, s / 14, Qt::SolidLine, Qt::RoundCap));
    // Two hands from the centre, one 0.27 s straight up and a shorter one to the lower right, both
    // with round ends.
    p.drawLine(c, QPointF(c.x(), c.y() - 0.27 * s));
    p.drawLine(c, QPointF(c.x() + 0.2 * s, c.y() + 0.08 * s));
}

// A flag on white, 24 x 16, with a grey border.
void Flag(QPainter& p, int ALCID)
{
    // ALCID chooses the drawing; a value without a case, such as 1033 from main, gets the default.
    switch (ALCID) {
    case 1042:   // white field, red over blue disc
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xCD, 0x2E, 0x3A));
        // Qt's pie angles are in sixteenths of a degree, so 0 to 180 * 16 is the upper half and
        // the next call fills the lower half.
        p.drawPie(QRectF(7, 3, 10, 10), 0, 180 * 16);
        p.setBrush(QColor(0x00, 0x47, 0xA0));
        p.drawPie(QRectF(7, 3, 10, 10), 180 * 16, 180 * 16);
        p.setPen(QPen(Qt::black, 1));
        // Three short slanted bars on each side of the disc, two pixels apart.
        for (int i = 0; i < 3; ++i) {
            p.drawLine(2, 3 + i * 2, 5, 1 + i * 2);
            p.drawLine(19, 1 + i * 2, 22, 3 + i * 2);
        }
        break;
    case 2052:
        p.fillRect(QRectF(0, 0, 24, 16), QColor(0xDE, 0x29, 0x10));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF, 0xDE, 0x00));
        p.drawEllipse(QRectF(3, 3, 5, 5));
        break;
    case 1035:
        p.fillRect(7, 0, 4, 16, QColor(0x00, 0x2F, 0x6C));
        p.fillRect(0, 6, 24, 4, QColor(0x00, 0x2F, 0x6C));
        break;
    case 1053:
        p.fillRect(QRectF(0, 0, 24, 16), QColor(0x00, 0x6A, 0xA7));
        p.fillRect(7, 0, 3, 16, QColor(0xFE, 0xCC, 0x00));
        p.fillRect(0, 6, 24, 3, QColor(0xFE, 0xCC, 0x00));
        break;
    case 1040:
        p.fillRect(0, 0, 8, 16, QColor(0x00, 0x92, 0x46));
        p.fillRect(16, 0, 8, 16, QColor(0xCE, 0x2B, 0x37));
        break;
    default:   // stripes and a blue canton
        for (int i = 0; i < 7; i += 2)
            p.fillRect(0, i * 16 / 7, 24, 2, QColor(0xB2, 0x22, 0x34));
        p.fillRect(0, 0, 11, 8, QColor(0x3C, 0x3B, 0x6E));
        break;
    }
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.setBrush(Qt::NoBrush);
    // Half-pixel offsets put the 1 px border on pixel centres, so at scale 1 it covers exactly the
    // outer ring of pixels instead of blurring across two.
    p.drawRect(QRectF(0.5, 0.5, 23, 15));
}

QColor Resting()
{
    return QColor(0x9A, 0xA0, 0xA6);
}

// Kinds 0 to 2 have their own colour; kind 3 and any other value take the default red.
QColor Hovered(int AKind)
{
    switch (AKind) {
    case 0: return QColor(0x1A, 0x6C, 0xD2);
    case 1: return QColor(0x1E, 0x8E, 0x3E);
    case 2: return QColor(0xE0, 0x8A, 0x00);
    default: return QColor(0xD9, 0x30, 0x25);
    }
}

// DrawLogbook, DrawReport, DrawEdit and DrawDelete each stroke a 1.6 px outline inside a 24 x 24
// box in the colour they are given.
void DrawLogbook(QPainter& p, const QColor& c)
{
    p.setPen(QPen(c, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(6, 4, 12, 16), 1.5, 1.5);
    p.drawLine(QPointF(9, 4), QPointF(9, 20));
    p.drawLine(QPointF(11.5, 9), QPointF(16, 9));
    p.drawLine(QPointF(11.5, 12), QPointF(16, 12));
}

void DrawReport(QPainter& p, const QColor& c)
{
    p.setPen(QPen(c, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(8, 4, 8, 5));
    p.drawRoundedRect(QRectF(4.5, 9, 15, 7), 1.5, 1.5);
    p.drawRect(QRectF(8, 14, 8, 6));
    p.setBrush(c);
    p.drawEllipse(QPointF(17, 11.5), 0.6, 0.6);
}

void DrawEdit(QPainter& p, const QColor& c)
{
    p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath pen;
    pen.moveTo(6, 18);
    pen.lineTo(7, 14);
    pen.lineTo(15.5, 5.5);
    pen.lineTo(18.5, 8.5);
    pen.lineTo(10, 17);
    pen.closeSubpath();
    p.drawPath(pen);
    p.drawLine(QPointF(13.5, 7.5), QPointF(16.5, 10.5));
    p.drawLine(QPointF(5, 20), QPointF(19, 20));
}

void DrawDelete(QPainter& p, const QColor& c)
{
    p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(5, 7), QPointF(19, 7));
    p.drawLine(QPointF(10, 7), QPointF(10.5, 4.5));
    p.drawLine(QPointF(10.5, 4.5), QPointF(13.5, 4.5));
    p.drawLine(QPointF(13.5, 4.5), QPointF(14, 7));
    QPainterPath bin;
    bin.moveTo(7, 7);
    bin.lineTo(8, 20);
    bin.lineTo(16, 20);
    bin.lineTo(17, 7);
    p.drawPath(bin);
    p.drawLine(QPointF(10.5, 10), QPointF(10.5, 17));
    p.drawLine(QPointF(13.5, 10), QPointF(13.5, 17));
}

// The user list's icon columns: resting in grey, hovered in the column's colour on a light halo.
void UserListIcon(QPainter& p, int AKind, bool AHovered)
{
    const QColor colour = AHovered ? Hovered(AKind) : Resting();
    if (AHovered) {
        QColor halo = colour;
        // Alpha 36 of 255 keeps the halo faint behind the coloured outline.
        halo.setAlpha(36);
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        // The halo is inset one pixel inside the 24 x 24 picture.
        p.drawRoundedRect(QRectF(1, 1, 22, 22), 4, 4);
    }
    switch (AKind) {
    case 0: DrawLogbook(p, colour); break;
    case 1: DrawReport(p, colour); break;
    case 2: DrawEdit(p, colour); break;
    default: DrawDelete(p, colour); break;
    }
}

// The program's icon, the product logo's mark: a drop of blood over a rising line. Each theme size
// has its own geometry, the drop's sides and bottom on whole pixels and, below 32 pixels, the
// line's corners placed by hand on the pixel grid, so no size is a scaled copy of another.
struct TAppIconSize
{
    int Size;
    double Left;     // the drop's left side
    double Width;    // the drop's widest, its round bottom's diameter
    double Top;      // the tip
    double Bottom;
    double Stroke;   // the line's width
    QPolygonF Line;  // in the size's pixels; empty: the logo's proportions
};

// The three smallest sizes carry a hand-placed line; from 32 px up AppIconLine computes it. Left +
// Width is a whole number at every size, e.g. 2 + 11 = 13 at 16 px.
const TAppIconSize kAppIconSizes[] = {
    {16, 2, 11, 0, 15, 1.3, QPolygonF({{4.5, 10.5}, {6.5, 8.5}, {8.5, 10.5}, {11, 7.5}})},
    {22, 4, 14, 1, 21, 1.6, QPolygonF({{6.5, 15.5}, {9.5, 12.5}, {12, 15}, {15.5, 11}})},
    {24, 4, 16, 1, 23, 1.8, QPolygonF({{7, 16.5}, {10, 13.5}, {12.75, 16.5}, {16.75, 11.5}})},
    {32, 5, 22, 1, 31, 2.4, {}},
    {48, 8, 32, 2, 46, 3.2, {}},
    {64, 10, 44, 2, 62, 4.2, {}},
    {128, 20, 88, 4, 124, 8, {}},
    {256, 40, 176, 8, 248, 15, {}},
};

// The file name given to every written icon, PNG and SVG alike.
const char* const kAppIconName = "com.veltrana.VeltranaDMS";

QPainterPath AppIconDrop(const TAppIconSize& z)
{
    // r is the round bottom's radius, (cx, cy) its centre and fall the distance from the tip down
    // to that centre; at 256 px, r = 88, cx = 128, cy = 160 and fall = 152.
    const double r = z.Width / 2, cx = z.Left + r, cy = z.Bottom - r, fall = cy - z.Top;
    QPainterPath drop;
    drop.moveTo(cx, z.Top);
    // Right side: a cubic from the tip to the circle's rightmost point, with its control points at
    // 10/23 and 17/23 of the fall.
    drop.cubicTo(cx + r * 6 / 13, z.Top + fall * 10 / 23, cx + r, z.Top + fall * 17 / 23, cx + r, cy);
    // Starting at 0 degrees and sweeping -180 goes clockwise on screen, under the centre to the
    // leftmost point, so the arc forms the round bottom.
    drop.arcTo(QRectF(cx - r, cy - r, 2 * r, 2 * r), 0, -180);
    // The left side mirrors the right with its control points reversed and ends back at the tip.
    drop.cubicTo(cx - r, z.Top + fall * 17 / 23, cx - r * 6 / 13, z.Top + fall * 10 / 23, cx, z.Top);
    drop.closeSubpath();
    return drop;
}

QPolygonF AppIconLine(const TAppIconSize& z)
{
    // Sizes below 32 px return their hand-placed points unchanged.
    if (!z.Line.isEmpty())
        return z.Line;
    const double r = z.Width / 2, cx = z.Left + r, cy = z.Bottom - r;
    // Four points scaled by r around the bottom's centre; at 256 px they are about (73.85,
    // 173.54), (107.69, 146.46), (134.77, 180.31) and (182.15, 119.38), a dip followed by a rise
    // to the right.
    return QPolygonF({QPointF(cx - r * 8 / 13, cy + r * 2 / 13), QPointF(cx - r * 3 / 13, cy - r * 2 / 13),
        QPointF(cx + r / 13, cy + r * 3 / 13), QPointF(cx + r * 8 / 13, cy - r * 6 / 13)});
}

const QColor kDropLight(0xF0, 0x5A, 0x48);
const QColor kDropDark(0xB8, 0x1E, 0x12);

void AppIcon(QPainter& p, const TAppIconSize& z)
{
    // A vertical gradient over the drop's own height, kDropLight at the tip and kDropDark at the
    // bottom.
    QLinearGradient fill(0, z.Top, 0, z.Bottom);
    fill.setColorAt(0, kDropLight);
    fill.setColorAt(1, kDropDark);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(AppIconDrop(z));
    // The line is drawn after the fill so it stays on top; its round caps and joins match those
    // written into the SVG.
    p.setPen(QPen(Qt::white, z.Stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(AppIconLine(z));
}

// The same drawing as a scalable picture, from the largest size's geometry.
QByteArray AppIconSvg()
{
    // The last table entry, 256 px, gives both the coordinates and the viewBox.
    const TAppIconSize& z = kAppIconSizes[std::size(kAppIconSizes) - 1];
    const auto number = [](double v) { return QByteArray::number(v, 'f', 2); };
    QByteArray path;
    const QPainterPath drop = AppIconDrop(z);
    // A QPainterPath stores only moves, lines and cubics (arcs are kept as cubics), so each
    // element maps to M, L or C; the two data elements after a curve element add its other points,
    // giving C x1,y1 x2,y2 x,y.
    for (int i = 0; i < drop.elementCount(); ++i) {
        const QPainterPath::Element e = drop.elementAt(i);
        if (e.type == QPainterPath::CurveToDataElement)
            path += ' ';
        else
            path += e.isMoveTo() ? " M" : e.isLineTo() ? " L" : " C";
        // Each coordinate is written with two decimals.
        path += number(e.x) + ',' + number(e.y);
    }
    path += " Z";
    QByteArray points;
    for (const QPointF& pt : AppIconLine(z))
        points += ' ' + number(pt.x()) + ',' + number(pt.y());
    const auto colour = [](const QColor& c) { return c.name().toLatin1(); };
    // The colours come from the same constants as the raster icons, written as their colour names.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + QByteArray::number(z.Size) + "\" height=\""
        + QByteArray::number(z.Size) + "\" viewBox=\"0 0 " + QByteArray::number(z.Size) + ' '
        + QByteArray::number(z.Size) + "\">\n"
        "  <defs>\n"
        "    <linearGradient id=\"fill\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"" + number(z.Top)
        + "\" x2=\"0\" y2=\"" + number(z.Bottom) + "\">\n"
        "      <stop offset=\"0\" stop-color=\"" + colour(kDropLight) + "\"/>\n"
        "      <stop offset=\"1\" stop-color=\"" + colour(kDropDark) + "\"/>\n"
        "    </linearGradient>\n"
        "  </defs>\n"
        "  <path fill=\"url(#fill)\" d=\"" + path.trimmed() + "\"/>\n"
        "  <polyline fill=\"none\" stroke=\"#ffffff\" stroke-width=\"" + number(z.Stroke)
        + "\" stroke-linecap=\"round\" stroke-linejoin=\"round\" points=\"" + points.trimmed() + "\"/>\n"
        "</svg>\n";
}

// "<folder>/<size>x<size>/apps/<name>.png" for every theme size and "<folder>/scalable/apps/<name>.svg".
bool WriteAppIcons(const QDir& AFolder)
{
    for (const TAppIconSize& z : kAppIconSizes) {
        const QString dir = QStringLiteral("%1x%1/apps").arg(z.Size);
        // Each size is drawn directly at its pixel size, without scaling, so the whole-pixel
        // geometry is kept.
        QImage image(z.Size, z.Size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The painter lives in its own block so that painting has ended before the image is
            // saved.
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            AppIcon(p, z);
        }
        const QString file = AFolder.filePath(dir + '/' + QLatin1String(kAppIconName) + QStringLiteral(".png"));
        // mkpath creates the size's folder and its parents; the first failure skips the remaining
        // sizes and the SVG.
        if (!AFolder.mkpath(dir) || !image.save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return false;
        }
    }
    const QString file = AFolder.filePath(QStringLiteral("scalable/apps/") + QLatin1String(kAppIconName) + ".svg");
    QFile svg(file);
    // Truncate replaces an earlier SVG; a failed open, write or flush names the file and returns
    // false.
    if (!AFolder.mkpath(QStringLiteral("scalable/apps")) || !svg.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || svg.write(AppIconSvg()) < 0 || !svg.flush()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return false;
    }
    return true;
}

struct TPicture
{
    QString Name;
    QSize Size;
    bool Opaque;   // drawn on white, saved without alpha
    // Paints in the picture's 1x coordinates; Write scales the painter for the larger files.
    std::function<void(QPainter&)> Draw;
};

bool Write(const QDir& AFolder, const TPicture& APicture)
{
    // E.g. a 24 x 16 flag gives images of 24 x 16, 48 x 32 and 72 x 48.
    for (const int scale : {1, 2, 3}) {
        QImage image(APicture.Size * scale, QImage::Format_ARGB32_Premultiplied);
        // Opaque pictures start on white, so antialiased edges blend with white before the alpha
        // channel is dropped.
        image.fill(APicture.Opaque ? Qt::white : Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(scale, scale);
            APicture.Draw(p);
        }
        if (APicture.Opaque)
            image = image.convertToFormat(QImage::Format_RGB32);
        const QString file = AFolder.filePath(
            APicture.Name + (scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale)) + QStringLiteral(".png"));
        // Write doesn't create the folder, so it has to exist already; the first failed save skips
        // the picture's remaining scales.
        if (!image.save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return false;
        }
    }
    return true;
}

}   // namespace

int main(int argc, char** argv)
{
    // An existing QT_QPA_PLATFORM is kept; otherwise offscreen lets the tool run without a
    // display. Either way it has to be set before the application object exists.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: imagegen <folder> [<icon theme folder>]\n");
        // Exit code 2 for bad usage, 1 for a failed write, 0 otherwise.
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    std::vector<TPicture> pictures = {
        {QStringLiteral("Gear"), QSize(32, 32), false, [](QPainter& p) { Gear(p, 32); }},
        {QStringLiteral("Clock"), QSize(32, 32), false, [](QPainter& p) { Clock(p, 32); }},
    };
    // Flags are opaque and 24 x 16; 1033 has no case in Flag and draws the default.
    for (const int lcid : {1033, 1035, 1040, 1042, 1053, 2052})
        pictures.push_back(
            {QStringLiteral("Flag%1").arg(lcid), QSize(24, 16), true, [lcid](QPainter& p) { Flag(p, lcid); }});
    const char* const kinds[] = {"Logbook", "Report", "Edit", "Delete"};
    for (int kind = 0; kind < 4; ++kind)
        for (const bool hovered : {false, true})
            pictures.push_back({QStringLiteral("UserList%1%2")
                                    .arg(QLatin1String(kinds[kind]), hovered ? QStringLiteral("Hovered") : QString()),
                QSize(24, 24), false, [kind, hovered](QPainter& p) { UserListIcon(p, kind, hovered); }});
    // Sixteen pictures in all, three files each; the first failure ends the program with 1.
    for (const TPicture& picture : pictures)
        if (!Write(folder, picture))
            return 1;
    // Theme icons are written only when a second folder is given, and only after all the pictures.
    if (argc > 2 && !WriteAppIcons(QDir(QString::fromLocal8Bit(argv[2]))))
        return 1;
    return 0;
}

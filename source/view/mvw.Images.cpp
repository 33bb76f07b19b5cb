/*
 * Loads the program's images from resources at the screen's pixel density, and builds pictures and
 * icons drawn in code. ImagePixmap picks the sharper drawing when one is shipped. PictureCanvas
 * sizes a pixmap in device pixels and marks it with its ratio. DrawnPicture and DrawnIcon paint
 * onto such canvases.
 */
#include "view/mvw.Images.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>

#include <cmath>

qreal ScreenRatio()
{
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

QPixmap ImagePixmap(const QString& AName, qreal ARatio)
{
    // A ratio between two drawings takes the larger, which Qt brings down to the screen's.
    const int scale = ARatio <= 1 ? 1 : ARatio <= 2 ? 2 : 3;
    const QString base = QStringLiteral(":/images/") + AName;
    if (scale > 1) {
        const QString sharp = base + QStringLiteral("@%1x.png").arg(scale);
        // Without a sharper file, the plain drawing is used at ratio 1.
        if (QFile::exists(sharp)) {
            QPixmap picture(sharp);
            picture.setDevicePixelRatio(scale);
            return picture;
        }
    }
    return QPixmap(base + QStringLiteral(".png"));
}

QPixmap PictureCanvas(int AWidth, int AHeight, qreal ARatio)
{
    // Ratios below 1 are raised to 1. For example, 7 points at 1.5 give ceil(10.5) = 11 pixels.
    const qreal ratio = std::max<qreal>(1, ARatio);
    QPixmap picture(static_cast<int>(std::ceil(AWidth * ratio)), static_cast<int>(std::ceil(AHeight * ratio)));
    picture.setDevicePixelRatio(ratio);
    // A new pixmap's pixels are undefined until filled.
    picture.fill(Qt::transparent);
    return picture;
}

QPixmap DrawnPicture(int AWidth, int AHeight, const TPictureDraw& ADraw, qreal ARatio)
{
    QPixmap picture = PictureCanvas(AWidth, AHeight, ARatio);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    ADraw(p);
    return picture;
}

QIcon DrawnIcon(int AWidth, int AHeight, const TPictureDraw& ADraw)
{
    QIcon icon;
    // Each pixmap carries its own ratio, which QIcon picks by for each screen.
    for (const qreal ratio : {1.0, 2.0, 3.0})
        icon.addPixmap(DrawnPicture(AWidth, AHeight, ADraw, ratio));
    return icon;
}

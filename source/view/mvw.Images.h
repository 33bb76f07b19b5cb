#pragma once
// The program's images for the screen they are shown on. Each image is shipped drawn at one, two
// and three times its size ("<name>.png", "<name>@2x.png", "<name>@3x.png"); a screen with more
// than one pixel to a point gets the drawing that has its pixels, marked with its ratio, so that
// it shows at its own size and sharp.
#include <QIcon>
#include <QPixmap>
#include <QString>

#include <functional>

class QPainter;

// The largest device pixel ratio of the screens (1 without a screen).
qreal ScreenRatio();

// ":/images/<AName>.png" for a device pixel ratio of ARatio.
QPixmap ImagePixmap(const QString& AName, qreal ARatio = ScreenRatio());

// A transparent picture of AWidth x AHeight points to draw on, at ARatio's pixels.
QPixmap PictureCanvas(int AWidth, int AHeight, qreal ARatio = ScreenRatio());

// A picture drawn in code on AWidth x AHeight points, at ARatio's pixels: ADraw paints in points
// on a painter that already antialiases.
using TPictureDraw = std::function<void(QPainter&)>;
QPixmap DrawnPicture(int AWidth, int AHeight, const TPictureDraw& ADraw, qreal ARatio = ScreenRatio());

// That drawing at one, two and three pixels to a point, so that a window on any screen, or moved
// to another, shows it with that screen's pixels.
QIcon DrawnIcon(int AWidth, int AHeight, const TPictureDraw& ADraw);

#pragma once
// The program's images for the screen they are shown on. Each image is shipped drawn at one, two
// and three times its size ("<name>.png", "<name>@2x.png", "<name>@3x.png"); a screen with more
// than one pixel to a point gets the drawing that has its pixels, marked with its ratio, so that
// it shows at its own size and sharp.
#include <QPixmap>
#include <QString>

// The largest device pixel ratio of the screens (1 without a screen).
qreal ScreenRatio();

// ":/images/<AName>.png" for a device pixel ratio of ARatio.
QPixmap ImagePixmap(const QString& AName, qreal ARatio = ScreenRatio());

// A transparent picture of AWidth x AHeight points to draw on, at ARatio's pixels.
QPixmap PictureCanvas(int AWidth, int AHeight, qreal ARatio = ScreenRatio());

#pragma once
// The pictures of the main window and the About box: the product logo and the button glyphs,
// drawn in code but for the gear and the clock, which are among the program's images.
#include "view/mvw.Images.h"

#include <QPixmap>

// The product logo, 258 x 40 points, at ARatio's pixels.
QPixmap ProductLogo(qreal ARatio = ScreenRatio());

enum class TMainGlyph { Update, Preferences, About, TimeSync, Homepage, Video };
// A glyph of ASize x ASize points, at ARatio's pixels.
QPixmap MainGlyph(TMainGlyph AGlyph, int ASize = 32, qreal ARatio = ScreenRatio());

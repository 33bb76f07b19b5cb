#pragma once

#include <QPixmap>

// The readings page's button pictures, drawn rather than shipped.
enum class TUserGlucoseGlyph { NewUser, ExistingUser, Report, Excel, Csv, Back, Delete };

QPixmap UserGlucoseGlyph(TUserGlucoseGlyph AGlyph, int ASize = 32);

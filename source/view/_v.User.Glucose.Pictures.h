#pragma once

#include <QIcon>

// The readings page's button pictures, drawn rather than shipped.
enum class TUserGlucoseGlyph { NewUser, ExistingUser, Report, Excel, Csv, Back, Delete };

QIcon UserGlucoseIcon(TUserGlucoseGlyph AGlyph, int ASize = 32);

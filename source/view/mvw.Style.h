#pragma once

#include <QString>

// Applies a visual style of the program by name ("Light"): the Fusion style with the style's palette
// and its style sheet from <folder>/<name>.qss (the program's resources by default). When the style
// is missing, nothing changes and, if asked, the user is told so. True when applied.
bool ApplyStyle(const QString& name, bool showError = true, const QString& folder = QStringLiteral(":/resources/style"));

#pragma once
// What the two glucose layouts share: docking the chart and statistics views by their class names
// (they are made elsewhere), and handing them back when a layout goes.
#include <QString>

class QWidget;

// The class names of the views a layout docks.
inline const QString vGlucoseChartClass = QStringLiteral("TvGlucoseChart");
inline const QString vGlucoseAnalyserClass = QStringLiteral("TvGlucoseAnalyser");

// Docks the form registered under AClassName into ATarget; nothing when no such form exists.
void GlucoseLayoutPlace(const QString& AClassName, QWidget* ATarget);
// Takes every form docked in ATarget out again, so that a layout going never frees the views it
// only shows (they belong to their own owner).
void GlucoseLayoutRelease(QWidget* ATarget);

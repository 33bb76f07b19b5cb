#pragma once
// The font families a text of the report is drawn in.
#include <QFont>
#include <QString>
#include <QStringList>

// The language's family first, then the CJK families, the one the text's script needs first
// (Korean for Hangul, simplified Chinese for Han): a Korean or Chinese name on a page of another
// language gets the glyphs of its own script rather than boxes.
QStringList ReportFontFamilies(const QString& APrimary, const QString& AText);
// AFont drawing AText in those families.
void ReportFontFamiliesAssign(QFont& AFont, const QString& APrimary, const QString& AText);

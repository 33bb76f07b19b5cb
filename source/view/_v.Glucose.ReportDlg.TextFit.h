#pragma once
// How a memo's text is set into its box: wrapped where the box has room for more lines, and
// shrunk where a word or a line is still too wide or too tall, so no text is cut off in any
// language. Measured from the font's real metrics (a CJK face is much taller than its pixel size).
#include "view/_v.Glucose.ReportDlg.Template.h"

#include <QRectF>

class QPainter;

struct TReportMemoText
{
    double Scale = 1;   // share of the template's font size the text is drawn at
    QRectF Ink;         // the glyphs' extent on the page, in page units
    bool Fits = true;   // false when even the smallest size is cut off
};

// Where and how large the memo's text is drawn.
TReportMemoText ReportMemoTextFit(const TReportObject& AObject);
// Draws the memo's text as ReportMemoTextFit places it.
void ReportMemoTextDraw(QPainter& APainter, const TReportObject& AObject);

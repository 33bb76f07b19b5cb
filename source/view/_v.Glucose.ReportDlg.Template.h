#pragma once
// The one-page report as data: every object of the A4 page with its place, text and look. Places
// and sizes are in page units of 1/96 inch from the sheet's top-left corner; font sizes are
// character heights in those units.
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

enum class TReportObjectKind { Memo, Picture, Line, Shape };

struct TReportObject
{
    QString Name;
    TReportObjectKind Kind = TReportObjectKind::Memo;
    QRectF Rect;
    // Memo text; variables in square brackets are filled when the page is prepared, unless the
    // text is the person's own (the note), which prints as typed.
    QString Text;
    bool Expand = true;
    QString FontName;
    int FontPx = 13;
    bool Bold = false;
    QColor FontColor = Qt::black;
    Qt::Alignment Align = Qt::AlignLeft | Qt::AlignTop;
    double InsetX = 2;
    double InsetY = 1;
    double CharSpacing = 0;
    // The largest share of FontPx the text is drawn at: a row of titles keeps one size.
    double MaxScale = 1;
    QColor Fill;                  // none when invalid
    QColor FrameColor;            // no frame when invalid (a shape's outline)
    double FrameWidth = 1;
    bool Visible = true;
    QString Hint;                 // shown over the preview; the object takes clicks there
    // Pictures: white pixels left unprinted; the picture set when the page is prepared.
    bool TransparentWhite = false;
    QImage Picture;
    // A picture that draws itself on the output's painter instead (the chart), so no bitmap
    // stands between it and the paper; drawn into the frame in DrawingSize's proportions.
    std::function<void(QPainter&, const QRectF&)> Drawing;
    QSizeF DrawingSize;
};

// Page size: A4 portrait.
inline constexpr double ReportPageWidth = 210.0 / 25.4 * 96.0;
inline constexpr double ReportPageHeight = 297.0 / 25.4 * 96.0;

// The template's objects in drawing order.
std::vector<TReportObject> ReportTemplate();

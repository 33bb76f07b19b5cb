#include "view/_v.Glucose.ReportDlg.TextFit.h"

#include "view/_v.Glucose.ReportDlg.Fonts.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <memory>

namespace {

// Below this a text is no longer readable on paper; it is drawn clipped there instead.
constexpr double kMinScale = 0.5;
constexpr double kScaleStep = 0.01;

QFont MemoFont(const TReportObject& AObject)
{
    QFont font;
    ReportFontFamiliesAssign(font, AObject.FontName, AObject.Text);
    font.setPixelSize(AObject.FontPx);
    font.setBold(AObject.Bold);
    // Laid out the same at every resolution: the preview shows what the PDF and the printer get.
    font.setHintingPreference(QFont::PreferNoHinting);
    // As a share of the glyphs' width: an absolute spacing is not scaled with the page on every
    // device, and the PDF came out spaced far wider than the preview.
    if (AObject.CharSpacing != 0)
        font.setLetterSpacing(QFont::PercentageSpacing, 100.0 + 100.0 * AObject.CharSpacing / (AObject.FontPx * 0.55));
    return font;
}

struct TLaidOut
{
    std::unique_ptr<QTextLayout> Layout;
    double Scale = 1;
    double Dy = 0;      // the block's top in the scaled frame of the text rect
    QRectF Ink;         // in the scaled frame of the text rect
    bool Fits = false;
};

QRectF TextRect(const TReportObject& AObject)
{
    return AObject.Rect.adjusted(AObject.InsetX, AObject.InsetY, -AObject.InsetX, -AObject.InsetY);
}

// The text laid out at AScale in a frame whose origin is the text rect's top-left corner and
// whose unit is one page unit divided by AScale.
TLaidOut LayOut(const TReportObject& AObject, const QString& AText, const QFont& AFont, double AScale,
                QTextOption::WrapMode AWrap = QTextOption::WordWrap)
{
    TLaidOut r;
    r.Scale = AScale;
    const QRectF text = TextRect(AObject);
    const double width = std::max(1.0, text.width() / AScale);
    r.Layout = std::make_unique<QTextLayout>(AText, AFont);
    QTextOption option;
    option.setWrapMode(AWrap);
    r.Layout->setTextOption(option);
    const QFontMetricsF metrics(AFont);
    const Qt::Alignment h = AObject.Align & Qt::AlignHorizontal_Mask;
    double y = 0;
    bool wide = false;
    double inkTop = 0, inkBottom = 0, inkLeft = width, inkRight = 0;
    bool ink = false;
    r.Layout->beginLayout();
    for (QTextLine line = r.Layout->createLine(); line.isValid(); line = r.Layout->createLine()) {
        line.setLineWidth(width);
        const double natural = line.naturalTextWidth();
        wide = wide || natural > width + 0.01;
        const double x = h & Qt::AlignRight ? width - natural : h & Qt::AlignHCenter ? (width - natural) / 2 : 0;
        line.setPosition(QPointF(x, y));
        const QRectF glyphs = metrics.tightBoundingRect(AText.mid(line.textStart(), line.textLength()));
        if (!glyphs.isEmpty()) {
            const double baseline = y + line.ascent();
            inkTop = ink ? std::min(inkTop, baseline + glyphs.top()) : baseline + glyphs.top();
            inkBottom = ink ? std::max(inkBottom, baseline + glyphs.bottom()) : baseline + glyphs.bottom();
            inkLeft = std::min(inkLeft, x);
            inkRight = std::max(inkRight, x + natural);
            ink = true;
        }
        y += line.height();
    }
    r.Layout->endLayout();

    // The block placed in the text rect; then, where the face's ascent or descent pushes the glyphs
    // past the box (insets included), moved back in.
    const double height = text.height() / AScale;
    const Qt::Alignment v = AObject.Align & Qt::AlignVertical_Mask;
    r.Dy = v & Qt::AlignBottom ? height - y : v & Qt::AlignVCenter ? (height - y) / 2 : 0;
    const double boxTop = -AObject.InsetY / AScale;
    const double boxBottom = height + AObject.InsetY / AScale;
    if (!ink) {
        r.Fits = true;
        return r;
    }
    if (r.Dy + inkBottom > boxBottom)
        r.Dy = boxBottom - inkBottom;
    if (r.Dy + inkTop < boxTop)
        r.Dy = boxTop - inkTop;
    r.Ink = QRectF(QPointF(inkLeft, r.Dy + inkTop), QPointF(inkRight, r.Dy + inkBottom));
    r.Fits = !wide && inkBottom - inkTop <= boxBottom - boxTop + 0.01;
    return r;
}

QString LayoutText(const TReportObject& AObject)
{
    QString text = AObject.Text;
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return text;
}

// The largest size, up to the template's, at which the text is whole in its box.
TLaidOut Fitted(const TReportObject& AObject)
{
    const QFont font = MemoFont(AObject);
    const QString text = LayoutText(AObject);
    for (double scale = std::min(1.0, AObject.MaxScale); scale > kMinScale; scale -= kScaleStep) {
        TLaidOut r = LayOut(AObject, text, font, scale);
        if (r.Fits)
            return r;
    }
    // Data of any length (a name of 200 letters) ends with an ellipsis where the box ends, rather
    // than being clipped through a line: the longest start of the text that fits with it.
    constexpr auto kAnywhere = QTextOption::WrapAtWordBoundaryOrAnywhere;
    const QString ellipsis(QChar(0x2026));
    qsizetype fits = 0, cut = text.size();
    while (cut - fits > 1) {
        const qsizetype mid = (fits + cut) / 2;
        if (LayOut(AObject, text.left(mid).trimmed() + ellipsis, font, kMinScale, kAnywhere).Fits)
            fits = mid;
        else
            cut = mid;
    }
    TLaidOut r = LayOut(AObject, text.left(fits).trimmed() + ellipsis, font, kMinScale, kAnywhere);
    return r.Fits ? std::move(r) : LayOut(AObject, text, font, kMinScale);
}

} // namespace

TReportMemoText ReportMemoTextFit(const TReportObject& AObject)
{
    TReportMemoText result;
    if (AObject.Text.isEmpty())
        return result;
    const TLaidOut r = Fitted(AObject);
    const QRectF text = TextRect(AObject);
    result.Scale = r.Scale;
    result.Fits = r.Fits;
    if (!r.Ink.isNull())
        result.Ink = QRectF(text.topLeft() + r.Ink.topLeft() * r.Scale, r.Ink.size() * r.Scale);
    return result;
}

void ReportMemoTextDraw(QPainter& APainter, const TReportObject& AObject)
{
    if (AObject.Text.isEmpty())
        return;
    const TLaidOut r = Fitted(AObject);
    APainter.save();
    APainter.setClipRect(AObject.Rect, Qt::IntersectClip);
    APainter.translate(TextRect(AObject).topLeft());
    APainter.scale(r.Scale, r.Scale);
    APainter.setPen(AObject.FontColor);
    r.Layout->draw(&APainter, QPointF(0, r.Dy));
    APainter.restore();
}

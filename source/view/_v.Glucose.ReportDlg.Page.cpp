/*
 * Holds the report as two object lists: the template, which Find hands out for editing, and the
 * prepared page, which Prepare rebuilds from a copy of the template. Prepare expands bracketed
 * names through OnGetValue and lets OnBeforePrint adjust each object. Paint draws the prepared
 * list in order on white, so later objects lie over earlier ones, and PaintOn and Render scale
 * that one routine to a target rectangle or an image. ObjectWithHintAt walks the same list
 * backwards, so the object it names is the one drawn on top at that point.
 */
#include "view/_v.Glucose.ReportDlg.Page.h"

#include "view/_v.Glucose.ReportDlg.Arrange.h"
#include "view/_v.Glucose.ReportDlg.TextFit.h"

#include <QPainter>

#include <cmath>

namespace {

// White becomes see-through, so the page under a chart or pie shows.
QImage WithoutWhite(const QImage& AImage)
{
    // Converting to ARGB32 lets each pixel be read as one QRgb word. Any pixel whose red, green
    // and blue are all 0xFF becomes 0, which is fully transparent, whatever its alpha was.
    QImage image = AImage.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0x00FFFFFF) == 0x00FFFFFF)
                line[x] = 0;
    }
    return image;
}

void PaintMemo(QPainter& APainter, const TReportObject& AObject)
{
    // The fill comes first, then the frame, then the text, so the text is never hidden under its
    // own background.
    if (AObject.Fill.isValid())
        APainter.fillRect(AObject.Rect, AObject.Fill);
    if (AObject.FrameColor.isValid()) {
        APainter.setPen(QPen(AObject.FrameColor, AObject.FrameWidth));
        APainter.setBrush(Qt::NoBrush);
        APainter.drawRect(AObject.Rect);
    }
    ReportMemoTextDraw(APainter, AObject);
}

void PaintDrawing(QPainter& APainter, const TReportObject& AObject)
{
    // A drawing with no size cannot be scaled, so nothing is drawn.
    if (AObject.DrawingSize.isEmpty())
        return;
    // For example, a 400x300 drawing in a 521.41x164 frame is scaled to about 218.67x164. It is
    // placed at the frame's top-left corner.
    const QSizeF size = AObject.DrawingSize.scaled(AObject.Rect.size(), Qt::KeepAspectRatio);
    // The callback may change pen, brush or transform; save and restore keep those changes from
    // reaching the next object.
    APainter.save();
    AObject.Drawing(APainter, QRectF(AObject.Rect.topLeft(), size));
    APainter.restore();
}

void PaintPicture(QPainter& APainter, const TReportObject& AObject)
{
    // A drawing callback takes precedence, and the object's image is then ignored.
    if (AObject.Drawing) {
        PaintDrawing(APainter, AObject);
        return;
    }
    // A null or zero-sized image gives nothing to scale, so the frame stays empty.
    if (AObject.Picture.isNull() || AObject.Picture.width() <= 0 || AObject.Picture.height() <= 0)
        return;
    // Stretched into the frame keeping its proportions, from the frame's top-left corner.
    const QSizeF size = QSizeF(AObject.Picture.size()).scaled(AObject.Rect.size(), Qt::KeepAspectRatio);
    const QRectF target(AObject.Rect.topLeft(), size);
    APainter.save();
    APainter.setRenderHint(QPainter::SmoothPixmapTransform);
    // White is removed from a converted copy at each paint, so the stored picture keeps its white.
    APainter.drawImage(target, AObject.TransparentWhite ? WithoutWhite(AObject.Picture) : AObject.Picture);
    APainter.restore();
}

void PaintShape(QPainter& APainter, const TReportObject& AObject)
{
    // An invalid colour means none: with no pen the outline is left off, and with no brush the
    // inside is see-through.
    APainter.setPen(AObject.FrameColor.isValid() ? QPen(AObject.FrameColor, AObject.FrameWidth) : QPen(Qt::NoPen));
    APainter.setBrush(AObject.Fill.isValid() ? QBrush(AObject.Fill) : QBrush(Qt::NoBrush));
    APainter.drawRect(AObject.Rect);
}

void PaintLine(QPainter& APainter, const TReportObject& AObject)
{
    APainter.setPen(QPen(AObject.FrameColor, AObject.FrameWidth));
    // The rectangle's two corners are the line's ends, so a zero height, as in the template's
    // Line3, gives a horizontal line.
    APainter.drawLine(AObject.Rect.topLeft(), AObject.Rect.bottomRight());
}

} // namespace

TReportPage::TReportPage(std::vector<TReportObject> AObjects) : FTemplate(std::move(AObjects)) {}

// Searches the template, not the prepared page; the first object with that name wins, and the
// pointer points into the template list.
TReportObject* TReportPage::Find(const QString& AName)
{
    for (TReportObject& o : FTemplate)
        if (o.Name == AName)
            return &o;
    return nullptr;
}

// The same search on the prepared page; it returns null before the first Prepare, because that
// list is still empty.
const TReportObject* TReportPage::PreparedObject(const QString& AName) const
{
    for (const TReportObject& o : FPage)
        if (o.Name == AName)
            return &o;
    return nullptr;
}

QString TReportPage::Expand(const QString& AText, const std::function<QString(const QString&)>& AGetValue)
{
    // Copies text up to each '[' and replaces everything up to the next ']' with AGetValue of what
    // lies between. For example, "[Name]: [UserName]" asks for "Name" and "UserName" and keeps ":
    // " between them. A '[' with no ']' after it is copied along with the rest of the text. "[]"
    // asks for the empty name, and without a getter every bracketed part becomes empty.
    QString result;
    qsizetype pos = 0;
    while (pos < AText.size()) {
        const qsizetype open = AText.indexOf(QLatin1Char('['), pos);
        const qsizetype close = open < 0 ? -1 : AText.indexOf(QLatin1Char(']'), open + 1);
        if (open < 0 || close < 0) {
            result += AText.mid(pos);
            break;
        }
        result += AText.mid(pos, open - pos);
        const QString name = AText.mid(open + 1, close - open - 1);
        result += AGetValue ? AGetValue(name) : QString();
        pos = close + 1;
    }
    return result;
}

void TReportPage::Prepare()
{
    // Prepare works on a copy, so the template stays unexpanded for the next Prepare. FPage is
    // replaced only after every callback has run, so a callback that throws leaves the previous
    // page in place.
    std::vector<TReportObject> page = FTemplate;
    for (TReportObject& o : page) {
        if (o.Kind == TReportObjectKind::Memo && o.Expand)
            o.Text = Expand(o.Text, OnGetValue);
        if (OnBeforePrint)
            OnBeforePrint(o);
    }
    // The language's texts are in: long headings get their room, and the pictures that gave it
    // up are rendered again at their new size.
    for (const QString& name : ReportHeadingsArrange(page))
        for (TReportObject& o : page)
            if (o.Name == name && OnBeforePrint)
                OnBeforePrint(o);
    FPage = std::move(page);
    FPrepared = true;
}

void TReportPage::Paint(QPainter& APainter) const
{
    APainter.save();
    APainter.setRenderHint(QPainter::Antialiasing);
    APainter.setRenderHint(QPainter::TextAntialiasing);
    // The whole page is cleared to white first, so see-through pictures and unfilled memos show
    // white under them on any painter.
    APainter.fillRect(QRectF(0, 0, ReportPageWidth, ReportPageHeight), Qt::white);
    // Vector order is paint order, so later objects cover earlier ones. Invisible objects are not
    // drawn, and ObjectWithHintAt does not find them either.
    for (const TReportObject& o : FPage) {
        if (!o.Visible)
            continue;
        switch (o.Kind) {
        case TReportObjectKind::Memo: PaintMemo(APainter, o); break;
        case TReportObjectKind::Picture: PaintPicture(APainter, o); break;
        case TReportObjectKind::Shape: PaintShape(APainter, o); break;
        case TReportObjectKind::Line: PaintLine(APainter, o); break;
        }
    }
    APainter.restore();
}

void TReportPage::PaintOn(QPainter& APainter, const QRectF& ATarget) const
{
    APainter.save();
    APainter.translate(ATarget.topLeft());
    // The x and y factors are separate, so a target out of the page's proportions stretches the
    // page instead of fitting it.
    APainter.scale(ATarget.width() / ReportPageWidth, ATarget.height() / ReportPageHeight);
    Paint(APainter);
    APainter.restore();
}

QImage TReportPage::Render(double ADpi) const
{
    // Page units are taken at 96 per inch. At 150 dpi the scale is 1.5625, and each image side is
    // the page size times that, rounded.
    const double scale = ADpi / 96.0;
    QImage image(static_cast<int>(std::lround(ReportPageWidth * scale)), static_cast<int>(std::lround(ReportPageHeight * scale)),
                 QImage::Format_RGB32);
    // Dots per metre is the DPI divided by 0.0254 metres per inch, so 150 dpi gives 5906; the
    // image thereby records its resolution.
    image.setDotsPerMeterX(static_cast<int>(std::lround(ADpi / 0.0254)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(ADpi / 0.0254)));
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintOn(painter, QRectF(0, 0, image.width(), image.height()));
    return image;
}

QString TReportPage::ObjectWithHintAt(const QPointF& APagePoint) const
{
    // Searches from the last object back, matching paint order, so an object drawn over another
    // wins. Only visible objects with a non-empty hint count.
    for (auto it = FPage.rbegin(); it != FPage.rend(); ++it)
        if (it->Visible && !it->Hint.isEmpty() && it->Rect.contains(APagePoint))
            return it->Name;
    return QString();
}

#include "view/_v.Glucose.Analyser.Grid.h"

#include "framework/mGrid.Model.h"

#include <QPainter>

#include <algorithm>

namespace {
// A section's padding and border, as the style sheet gives them (3 and 6 pixels, one line).
constexpr int kPadX = 14;
constexpr int kPadY = 8;
// Centred, taking as many lines as the header's height gives.
const Qt::Alignment kCaptionAlignment(QFlag(Qt::AlignCenter | Qt::TextWordWrap));
} // namespace

TGroupedHeaderView::TGroupedHeaderView(QWidget* AParent) : QHeaderView(Qt::Horizontal, AParent)
{
    setDefaultAlignment(kCaptionAlignment);
    setSectionsClickable(false);
    setSectionsMovable(false);
    setHighlightSections(false);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    FCaptionFont = bold;
}

void TGroupedHeaderView::SetGroup(int AFirst, int ALast, const QString& ACaption)
{
    FFirst = AFirst;
    FLast = ALast;
    FCaption = ACaption;
    updateGeometry();
    // The view takes the header's new height from its size hint.
    Q_EMIT geometriesChanged();
    viewport()->update();
}

void TGroupedHeaderView::SetCaptionLayout(const QFont& AFont, int ALines)
{
    if (AFont == FCaptionFont && ALines == FLines)
        return;
    FCaptionFont = AFont;
    FLines = std::max(1, ALines);
    // The sections draw their captions in the header's font.
    setFont(AFont);
    updateGeometry();
    Q_EMIT geometriesChanged();
    viewport()->update();
}

int TGroupedHeaderView::CaptionWidth(const QString& ACaption, int ALines) const
{
    return CaptionWidth(ACaption, ALines, FCaptionFont);
}

int TGroupedHeaderView::CaptionWidth(const QString& ACaption, int ALines, const QFont& AFont) const
{
    const QFontMetrics metrics(AFont);
    const QString text = ACaption.trimmed();
    int width = metrics.horizontalAdvance(text);
    if (ALines >= 2) {
        // The narrowest split into two lines at a space.
        for (qsizetype i = text.indexOf(QLatin1Char(' ')); i > 0; i = text.indexOf(QLatin1Char(' '), i + 1))
            width = std::min(width, std::max(metrics.horizontalAdvance(text.left(i).trimmed()),
                                             metrics.horizontalAdvance(text.mid(i + 1).trimmed())));
    }
    return width + kPadX;
}

int TGroupedHeaderView::BandHeight(const QFont& AFont) const
{
    if (FFirst < 0)
        return 0;
    // Measured on the text: a CJK face that fills in for the font is taller than the font.
    const QFontMetrics metrics(AFont);
    return std::max(metrics.height(), metrics.boundingRect(FCaption).height()) + kPadY;
}

int TGroupedHeaderView::HeightFor(const QFont& AFont, const std::vector<int>& AWidths) const
{
    const QFontMetrics metrics(AFont);
    int captions = metrics.lineSpacing();
    for (int i = 0; i < count() && i < static_cast<int>(AWidths.size()); ++i)
        if (!isSectionHidden(i) && AWidths[i] > kPadX)
            captions = std::max(captions,
                metrics.boundingRect(QRect(0, 0, AWidths[i] - kPadX, 1000), kCaptionAlignment, Caption(i)).height());
    return BandHeight(AFont) + captions + kPadY;
}

QSize TGroupedHeaderView::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    // As many lines as the captions take at the widths they have, not as many as they may take.
    std::vector<int> widths;
    for (int i = 0; i < count(); ++i)
        widths.push_back(sectionSize(i));
    size.setHeight(HeightFor(FCaptionFont, widths));
    return size;
}

void TGroupedHeaderView::HeightFollow()
{
    updateGeometry();
    Q_EMIT geometriesChanged();
}

QSize TGroupedHeaderView::sectionSizeFromContents(int ALogicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(ALogicalIndex);
    const QString caption = Caption(ALogicalIndex);
    if (!caption.trimmed().isEmpty())
        size.setWidth(CaptionWidth(caption, FLines));
    size.setHeight(sizeHint().height());
    return size;
}

QString TGroupedHeaderView::Caption(int ALogicalIndex) const
{
    return model() ? model()->headerData(ALogicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
}

QRect TGroupedHeaderView::GroupRect() const
{
    if (FFirst < 0 || FLast < FFirst || FLast >= count())
        return QRect();
    const int left = sectionViewportPosition(FFirst);
    const int right = sectionViewportPosition(FLast) + sectionSize(FLast);
    return QRect(left, 0, right - left, BandHeight());
}

QRect TGroupedHeaderView::CaptionRect(int ALogicalIndex) const
{
    const int top = InGroup(ALogicalIndex) ? BandHeight() : 0;
    return QRect(sectionViewportPosition(ALogicalIndex), top, sectionSize(ALogicalIndex), height() - top);
}

void TGroupedHeaderView::PaintCell(QPainter* APainter, const QRect& ARect, int ALogicalIndex, const QString& AText) const
{
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = ARect;
    opt.section = ALogicalIndex;
    opt.text = AText;
    opt.textAlignment = kCaptionAlignment;
    opt.position = QStyleOptionHeader::Middle;
    APainter->setFont(FCaptionFont);
    style()->drawControl(QStyle::CE_Header, &opt, APainter, this);
}

void TGroupedHeaderView::paintSection(QPainter* APainter, const QRect& ARect, int ALogicalIndex) const
{
    APainter->save();
    if (!InGroup(ALogicalIndex)) {
        PaintCell(APainter, ARect, ALogicalIndex, Caption(ALogicalIndex));
        APainter->restore();
        return;
    }
    // The section's own caption below the band; above it, its share of one cell that spans the
    // whole group, caption and all, so the band reads as one from the first column to the last.
    const int band = BandHeight();
    PaintCell(APainter, QRect(ARect.left(), ARect.top() + band, ARect.width(), ARect.height() - band), ALogicalIndex,
              Caption(ALogicalIndex));
    APainter->setClipRect(QRect(ARect.left(), ARect.top(), ARect.width(), band), Qt::IntersectClip);
    QRect whole = GroupRect();
    whole.moveTop(ARect.top());
    PaintCell(APainter, whole, FLast, FCaption);
    APainter->restore();
}

void TAnalyserCellDelegate::initStyleOption(QStyleOptionViewItem* AOption, const QModelIndex& AIndex) const
{
    QStyledItemDelegate::initStyleOption(AOption, AIndex);
    AOption->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    const QVariant color = AIndex.data(TGridRole::Foreground);
    if (color.isValid()) {
        const QColor c = QColor::fromRgba(color.value<quint32>());
        AOption->palette.setColor(QPalette::Text, c);
        AOption->palette.setColor(QPalette::HighlightedText, c);
    }
    if (AIndex.column() == FBoldColumn)
        AOption->font.setBold(true);
}

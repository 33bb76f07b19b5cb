#include "view/_v.Glucose.Analyser.Grid.h"

#include "framework/mGrid.Model.h"

#include <QPainter>

TGroupedHeaderView::TGroupedHeaderView(QWidget* AParent) : QHeaderView(Qt::Horizontal, AParent)
{
    setDefaultAlignment(Qt::AlignCenter);
    setSectionsClickable(false);
    setSectionsMovable(false);
    setHighlightSections(false);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
}

void TGroupedHeaderView::SetGroup(int AFirst, int ALast, const QString& ACaption)
{
    FFirst = AFirst;
    FLast = ALast;
    FCaption = ACaption;
    viewport()->update();
}

QSize TGroupedHeaderView::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    if (FFirst >= 0)
        size.setHeight(2 * fontMetrics().height() + 12);
    return size;
}

QRect TGroupedHeaderView::GroupRect() const
{
    if (FFirst < 0 || FLast < FFirst || FLast >= count())
        return QRect();
    const int left = sectionViewportPosition(FFirst);
    const int right = sectionViewportPosition(FLast) + sectionSize(FLast);
    return QRect(left, 0, right - left, height() / 2);
}

void TGroupedHeaderView::paintSection(QPainter* APainter, const QRect& ARect, int ALogicalIndex) const
{
    if (!InGroup(ALogicalIndex)) {
        QHeaderView::paintSection(APainter, ARect, ALogicalIndex);
        return;
    }
    // The section's own caption in the lower half; its share of the group band above, with the
    // group's caption drawn across the whole band and clipped to this section.
    const int half = ARect.height() / 2;
    const QRect lower(ARect.left(), ARect.top() + half, ARect.width(), ARect.height() - half);
    QHeaderView::paintSection(APainter, lower, ALogicalIndex);

    const QRect upper(ARect.left(), ARect.top(), ARect.width(), half);
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = upper;
    opt.section = ALogicalIndex;
    opt.text.clear();
    opt.position = QStyleOptionHeader::Middle;
    APainter->save();
    APainter->setClipRect(upper);
    style()->drawControl(QStyle::CE_HeaderSection, &opt, APainter, this);
    QRect band = GroupRect();
    band.moveTop(ARect.top());
    APainter->setFont(font());
    APainter->setPen(palette().color(QPalette::ButtonText));
    APainter->drawText(band, Qt::AlignCenter, FCaption);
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

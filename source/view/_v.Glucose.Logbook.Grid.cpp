/*
 * Four parts of a grouped grid. A header draws a funnel filter button in chosen sections and lets
 * a section be dragged out onto a grouping panel. A delegate paints plain one-line cell text
 * itself, using cached laid-out texts and text rooms, and leaves everything else to the style. A
 * tree view paints group rows across the visible columns when the first column is hidden, and the
 * grouping panel accepts a dropped column and clears grouping when its caption is clicked. The
 * header sends the dragged section as decimal text under ColumnMime, and the panel parses and
 * range-checks that number before setting the group model's column.
 */
#include "view/_v.Glucose.Logbook.Grid.h"

#include "framework/mGrid.Model.h"
#include "view/mGrid.Util.h"
#include "view/mvw.ElidedLabel.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <algorithm>
#include <array>

// --- header ------------------------------------------------------------------------------------

TGridFilterHeader::TGridFilterHeader(QWidget* AParent) : QHeaderView(Qt::Horizontal, AParent)
{
    // Sections can be clicked to sort but cannot be reordered. The sort indicator is on, but
    // sectionSizeFromContents removes the room it would take.
    setSectionsClickable(true);
    setSectionsMovable(false);
    setHighlightSections(false);
    setSortIndicatorShown(true);
}

bool TGridFilterHeader::HasFilter(int ALogical) const
{
    // FSections lists the sections that have a filter button.
    return std::find(FSections.begin(), FSections.end(), ALogical) != FSections.end();
}

namespace {
// Side of the funnel button in pixels. With a 4 px gap to the right edge and 2 px to the caption,
// kFilterRoom comes to 20.
constexpr int kFilterSide = 14;
// The button's width with its gap to the section's right edge and to the caption.
constexpr int kFilterRoom = kFilterSide + 4 + 2;
} // namespace

QRect TGridFilterHeader::FilterButtonRect(int ALogical) const
{
    // Hidden and unfiltered sections get an empty rectangle, which contains no point.
    if (!HasFilter(ALogical) || isSectionHidden(ALogical))
        return QRect();
    const int left = sectionViewportPosition(ALogical);
    const int width = sectionSize(ALogical);
    // The button shrinks in a low header. At a height of 16 the side is 12, placed at y 2 and at
    // the section's left + width - 16 in viewport coordinates.
    const int side = std::min(kFilterSide, height() - 4);
    return QRect(left + width - side - 4, (height() - side) / 2, side, side);
}

int TGridFilterHeader::FilterAt(const QPoint& APos) const
{
    // Returns the first filtered section whose button contains APos, or -1.
    for (int s : FSections)
        if (FilterButtonRect(s).contains(APos))
            return s;
    return -1;
}

QSize TGridFilterHeader::sectionSizeFromContents(int ALogical) const
{
    // Removes the sort arrow's room (a square of the section height plus the header margin) and
    // adds kFilterRoom for a filter. For example, contents of 100×24 with a margin of 4 become 72
    // wide, or 92 with a filter.
    QSize size = QHeaderView::sectionSizeFromContents(ALogical);
    // The program's style draws no sort arrow, so the room Qt keeps for one is not asked for.
    if (isSortIndicatorShown())
        size.rwidth() -= size.height() + style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    if (HasFilter(ALogical))
        size.rwidth() += kFilterRoom;
    return size;
}

void TGridFilterHeader::initStyleOptionForIndex(QStyleOptionHeader* AOption, int ALogical) const
{
    QHeaderView::initStyleOptionForIndex(AOption, ALogical);
    // Clears the text while paintSection has FCaptionApart set, so the base paint draws the
    // section without its caption.
    if (FCaptionApart)
        AOption->text.clear();
}

void TGridFilterHeader::paintSection(QPainter* APainter, const QRect& ARect, int ALogical) const
{
    const bool filter = HasFilter(ALogical);
    APainter->save();
    // FCaptionApart is a flag read by initStyleOptionForIndex during the base paint; it is set
    // only for this call and reset right after it.
    FCaptionApart = filter;
    QHeaderView::paintSection(APainter, ARect, ALogical);
    FCaptionApart = false;
    APainter->restore();
    if (!filter)
        return;
    // The caption in the section less the button's room, so the two never overlap.
    QStyleOptionHeader caption;
    initStyleOption(&caption);
    // Calls the base initStyleOptionForIndex directly, bypassing the override, so the text is kept
    // here.
    QHeaderView::initStyleOptionForIndex(&caption, ALogical);
    caption.rect = ARect.adjusted(0, 0, -kFilterRoom, 0);
    caption.rect = style()->subElementRect(QStyle::SE_HeaderLabel, &caption, this);
    APainter->save();
    style()->drawControl(QStyle::CE_HeaderLabel, &caption, APainter, this);
    APainter->restore();
    // A small funnel; filled while a filter of the column is on.
    const int side = std::min(kFilterSide, ARect.height() - 4);
    // The funnel's square sits 3.5 px in from the section's right edge and is centred vertically.
    const QRectF r(ARect.right() - side - 3.5, ARect.top() + (ARect.height() - side) / 2.0 + 0.5, side, side);
    // FActive lists the sections whose filter is on; these get the blue fill instead of white.
    const bool active = std::find(FActive.begin(), FActive.end(), ALogical) != FActive.end();
    APainter->save();
    APainter->setRenderHint(QPainter::Antialiasing);
    QPainterPath funnel;
    funnel.moveTo(r.left() + 1, r.top() + 2);
    funnel.lineTo(r.right() - 1, r.top() + 2);
    funnel.lineTo(r.center().x() + 1.5, r.center().y() + 1);
    funnel.lineTo(r.center().x() + 1.5, r.bottom() - 1);
    funnel.lineTo(r.center().x() - 1.5, r.bottom() - 2);
    funnel.lineTo(r.center().x() - 1.5, r.center().y() + 1);
    funnel.closeSubpath();
    APainter->setPen(QPen(QColor(0x60, 0x68, 0x70), 1));
    APainter->setBrush(active ? QColor(0x1A, 0x6C, 0xD2) : QColor(Qt::white));
    APainter->drawPath(funnel);
    APainter->restore();
}

void TGridFilterHeader::mousePressEvent(QMouseEvent* AEvent)
{
    // A left press on a filter button is remembered and kept from the base class, so it neither
    // sorts nor starts a resize.
    FPressedFilter = AEvent->button() == Qt::LeftButton ? FilterAt(AEvent->position().toPoint()) : -1;
    if (FPressedFilter >= 0)
        return;   // no sort for a click on the filter button
    // Otherwise the press point and section are kept for a possible drag out of the header.
    FPressPos = AEvent->position().toPoint();
    FPressSection = AEvent->button() == Qt::LeftButton ? logicalIndexAt(FPressPos) : -1;
    QHeaderView::mousePressEvent(AEvent);
}

void TGridFilterHeader::mouseReleaseEvent(QMouseEvent* AEvent)
{
    // Resetting FPressSection ends any pending drag-out.
    FPressSection = -1;
    if (FPressedFilter >= 0) {
        const int section = FPressedFilter;
        FPressedFilter = -1;
        // The click counts only if the mouse is released over the same button. The signal carries
        // the button's bottom-left corner in global coordinates.
        if (FilterAt(AEvent->position().toPoint()) == section)
            Q_EMIT FilterButtonClicked(section, mapToGlobal(FilterButtonRect(section).bottomLeft()));
        return;
    }
    QHeaderView::mouseReleaseEvent(AEvent);
}

void TGridFilterHeader::mouseMoveEvent(QMouseEvent* AEvent)
{
    // A header pulled down out of the header row can be dropped on the grouping panel.
    if (FPressSection >= 0 && (AEvent->buttons() & Qt::LeftButton) &&
        (AEvent->position().toPoint() - FPressPos).manhattanLength() >= QApplication::startDragDistance() &&
        !rect().contains(AEvent->position().toPoint())) {
        // Only a left-button move past the start distance that has left the header's rectangle
        // becomes a drag, so moves inside the header still reach the base class.
        const int section = FPressSection;
        // Cleared so that one press starts at most one drag.
        FPressSection = -1;
        auto* mime = new QMimeData;
        // The payload is the logical section as decimal text, which TGridGroupPanel::dropEvent
        // reads back.
        mime->setData(QString::fromLatin1(TGridGroupPanel::ColumnMime), QByteArray::number(section));
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        // The drag picture is the section's caption centred on a plain box the size of the
        // section.
        QPixmap picture(sectionSize(section), height());
        picture.fill(QColor(0xED, 0xF1, 0xF5));
        QPainter p(&picture);
        p.setPen(QColor(0x1E, 0x25, 0x30));
        p.drawText(picture.rect(), Qt::AlignCenter, model() ? model()->headerData(section, Qt::Horizontal).toString() : QString());
        p.end();
        drag->setPixmap(picture);
        // exec returns once the drop completes or is cancelled; the base class never sees this
        // move.
        drag->exec(Qt::CopyAction);
        return;
    }
    QHeaderView::mouseMoveEvent(AEvent);
}

// --- delegate ----------------------------------------------------------------------------------

namespace {
// Equal fonts that differ in what they set lay text out apart.
bool SameFont(const QFont& A, const QFont& B) { return A == B && A.resolveMask() == B.resolveMask(); }
} // namespace

void TGridStyleDelegate::initStyleOption(QStyleOptionViewItem* AOption, const QModelIndex& AIndex) const
{
    QStyledItemDelegate::initStyleOption(AOption, AIndex);
    std::array<QModelRoleData, 2> roles{QModelRoleData(TGridRole::Foreground), QModelRoleData(TGridRole::DataRow)};
    // Both custom roles are fetched in a single multiData call.
    AIndex.multiData(roles);
    const QVariant& foreground = roles[0].data();
    if (foreground.isValid()) {
        // Foreground arrives as a packed ARGB integer and colours both text roles of the palette.
        const QColor c = QColor::fromRgba(foreground.value<quint32>());
        AOption->palette.setColor(QPalette::Text, c);
        AOption->palette.setColor(QPalette::WindowText, c);
    }
    const QVariant& dataRow = roles[1].data();
    // A negative data row marks a group caption row, which is drawn bold and left-aligned with no
    // per-column alignment.
    if (dataRow.isValid() && dataRow.toInt() < 0) {
        AOption->font.setBold(true);
        AOption->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        return;
    }
    // For other rows, the optional Alignment callback gives the column's horizontal alignment;
    // vertical alignment is always centred.
    if (Alignment)
        AOption->displayAlignment = Alignment(AIndex.column()) | Qt::AlignVCenter;
}

const QStaticText& TGridStyleDelegate::LaidOut(const QString& AText, const QFont& AFont) const
{
    // Each font its own texts (the readings' and the bold day captions'); another font (a
    // language, the screen's) lays out differently, and a long-running view sees many texts.
    constexpr size_t kMaxFonts = 4;
    constexpr qsizetype kMaxKept = 4096;
    auto font = std::find_if(FTexts.begin(), FTexts.end(),
        [&](const TFontTexts& f) { return SameFont(f.Font, AFont); });
    // A font seen for the first time gets its own cache, and all caches are dropped once four
    // fonts are held. A font's cache that grows past 4096 texts is emptied, not trimmed.
    if (font == FTexts.end() || font->Texts.size() > kMaxKept) {
        if (font != FTexts.end())
            font->Texts.clear();
        else {
            if (FTexts.size() >= kMaxFonts)
                FTexts.clear();
            font = FTexts.insert(FTexts.end(), TFontTexts {AFont, {}});
        }
    }
    auto it = font->Texts.find(AText);
    if (it == font->Texts.end()) {
        QStaticText text(AText);
        text.setTextFormat(Qt::PlainText);
        text.setPerformanceHint(QStaticText::AggressiveCaching);
        // Prepared once for the identity transform and this font, so painting does not lay the
        // text out again.
        text.prepare(QTransform(), AFont);
        it = font->Texts.insert(AText, text);
    }
    // The reference points into FTexts, and a later call can clear or insert into the same cache;
    // PaintText uses it before calling again.
    return it.value();
}

QRect TGridStyleDelegate::TextRoom(const QStyleOptionViewItem& AOption, const QStyle* AStyle) const
{
    // The room depends on the cell's size and make-up and on the style sheets, not on where the
    // cell is; the style would lay each cell out anew.
    const QString sheet = AOption.widget ? AOption.widget->styleSheet() : QString();
    const QString appSheet = qApp->styleSheet();
    const auto same = [&](const TTextRoom& ARoom) {
        return ARoom.Style == AStyle && ARoom.Widget == AOption.widget && ARoom.Sheet == sheet &&
            ARoom.AppSheet == appSheet && ARoom.Size == AOption.rect.size() &&
            ARoom.Features == AOption.features && ARoom.DecorationSize == AOption.decorationSize &&
            ARoom.DecorationPosition == AOption.decorationPosition && ARoom.Direction == AOption.direction &&
            SameFont(ARoom.Font, AOption.font);
    };
    // A hit on every property that decides the room skips the style query.
    if (const auto it = std::find_if(FRooms.begin(), FRooms.end(), same); it != FRooms.end())
        return it->Room;
    constexpr size_t kMaxRooms = 16;
    // At most 16 rooms are kept; the 17th distinct one clears them all.
    if (FRooms.size() >= kMaxRooms)
        FRooms.clear();
    QStyleOptionViewItem at = AOption;
    // Measured at the origin so that one entry serves every cell of that size; PaintText moves it
    // back onto the cell.
    at.rect.moveTo(0, 0);
    // Inset on each side by the focus-frame margin plus 1 px, so a margin of 2 gives 3 px.
    const int margin = AStyle->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, AOption.widget) + 1;
    const QRect room = AStyle->subElementRect(QStyle::SE_ItemViewItemText, &at, AOption.widget).adjusted(margin, 0, -margin, 0);
    FRooms.push_back({AStyle, AOption.widget, sheet, appSheet, AOption.rect.size(), AOption.features, AOption.decorationSize,
        AOption.decorationPosition, AOption.direction, AOption.font, room});
    return room;
}

bool TGridStyleDelegate::PaintText(QPainter* APainter, QStyleOptionViewItem& AOption) const
{
    // Only the plain case, written where and as the style writes it: one line that fits, left to
    // right, nothing beside it. Anything else goes to the style.
    const QWidget* widget = AOption.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    if (AOption.text.isEmpty() || AOption.direction != Qt::LeftToRight || AOption.text.contains(QChar::LineSeparator) ||
        AOption.text.contains(u'\n') ||
        (AOption.features &
            (QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasDecoration |
                QStyleOptionViewItem::HasCheckIndicator)) ||
        (AOption.state & QStyle::State_Editing))
        return false;
    // The text is set aside, and AOption gets it back on every return that follows.
    const QString text = AOption.text;
    // Without its text the style finds the text's room without laying the text out first.
    AOption.text.clear();
    const QRect textRect = TextRoom(AOption, style).translated(AOption.rect.topLeft());
    const QStaticText& laidOut = LaidOut(text, AOption.font);
    const QSizeF size = laidOut.size();
    // Text that does not fit goes back to the style, with its text restored, to be elided.
    if (size.width() > textRect.width() || size.height() > textRect.height()) {
        AOption.text = text;
        return false;   // elided by the style
    }
    // Without its text a cell that is not selected, current or under the mouse, and has no
    // background of its own, is blank: the style is asked only for the others.
    const bool blank = !(AOption.state & (QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver)) &&
        AOption.backgroundBrush.style() == Qt::NoBrush && !(AOption.features & QStyleOptionViewItem::Alternate);
    if (!blank)
        style->drawControl(QStyle::CE_ItemViewItem, &AOption, APainter, widget);
    // Colour group chosen the way the style chooses it: disabled, inactive window, or normal.
    QPalette::ColorGroup group = AOption.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(AOption.state & QStyle::State_Active))
        group = QPalette::Inactive;
    const QColor ink = AOption.palette.color(
        group, AOption.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
    // As the style places its layout: the line aligned in the text's room, that room's height
    // in whole pixels.
    const int height = static_cast<int>(size.height());
    // Vertical placement comes from the style's aligned rectangle; the horizontal offset is
    // computed from the measured width. In a room 100 px wide with text 60 px wide, right
    // alignment puts x at left + 40 and centring at left + 20.
    const QRect room = QStyle::alignedRect(AOption.direction, AOption.displayAlignment & Qt::AlignVertical_Mask,
        QSize(textRect.width(), height), textRect);
    const Qt::Alignment horizontal =
        QStyle::visualAlignment(AOption.direction, AOption.displayAlignment) & Qt::AlignHorizontal_Mask;
    qreal x = textRect.left();
    if (horizontal & Qt::AlignRight)
        x += textRect.width() - size.width();
    else if (horizontal & Qt::AlignHCenter)
        x += (textRect.width() - size.width()) / 2;
    APainter->save();
    APainter->setPen(ink);
    APainter->setFont(AOption.font);
    APainter->drawStaticText(QPointF(x, room.top()), laidOut);
    APainter->restore();
    AOption.text = text;
    return true;
}

void TGridStyleDelegate::paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const
{
    const QVariant icon = AIndex.data(TGridRole::IconIndex);
    // No icon index, or one outside Icons, means the cell is drawn as text.
    const int i = icon.isValid() ? icon.toInt() : -1;
    QStyleOptionViewItem option = AOption;
    initStyleOption(&option, AIndex);
    if (i < 0 || i >= static_cast<int>(Icons.size())) {
        // The direct text path is tried first, and the style paints anything it declines.
        if (!PaintText(APainter, option)) {
            const QWidget* widget = option.widget;
            (widget ? widget->style() : QApplication::style())
                ->drawControl(QStyle::CE_ItemViewItem, &option, APainter, widget);
        }
        return;
    }
    // The cell without its text, then the picture in its middle.
    option.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &option, APainter, widget);
    const QSize size = IconSize.boundedTo(option.rect.size());
    // The icon is centred, moved 1 px right and down, and limited to IconSize. A 16×16 icon in a
    // 100×20 cell at the origin gets its top-left corner at (42,2).
    const QRect target(option.rect.center() - QPoint(size.width() / 2, size.height() / 2) + QPoint(1, 1), size);
    Icons[static_cast<size_t>(i)].paint(APainter, target);
}

QSize TGridStyleDelegate::sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const
{
    QSize size = QStyledItemDelegate::sizeHint(AOption, AIndex);
    // Rows are at least 2 px taller than the icon, so icon cells are not clipped.
    size.setHeight(std::max(size.height(), IconSize.height() + 2));
    return size;
}

// --- tree view ---------------------------------------------------------------------------------

TGridTreeView::TGridTreeView(QWidget* AParent) : QTreeView(AParent), FHeader(new TGridFilterHeader(this))
{
    // The filter header replaces the default header. Uniform rows let the view take every row's
    // height from one row.
    setHeader(FHeader);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIndentation(14);
    setExpandsOnDoubleClick(true);
}

void TGridTreeView::GroupsLayout()
{
    QAbstractItemModel* m = model();
    if (!m)
        return;
    // With the first column hidden the group rows span themselves (drawRow, indexAt): the view's
    // own spanning would look every row up on each layout.
    if (!header()->isSectionHidden(0)) {
        const int groups = m->rowCount();
        // Only top-level rows with children are spanned; their child rows keep their columns.
        for (int r = 0; r < groups; ++r)
            if (m->hasChildren(m->index(r, 0)))
                setFirstColumnSpanned(r, QModelIndex(), true);
    }
    expandAll();
}

bool TGridTreeView::SpansItself(const QModelIndex& AIndex) const
{
    const auto* groups = qobject_cast<const TGridGroupModel*>(model());
    // True for group rows of a TGridGroupModel while column 0 is hidden, which are the rows this
    // view spans through its own overrides.
    return groups && header()->isSectionHidden(0) && groups->IsGroup(AIndex);
}

QRect TGridTreeView::BranchRect(const QModelIndex& AIndex) const
{
    // Rectangle of the open/closed mark: as wide as the indentation, at the left of the first
    // visible column, in a self-spanned group row that has children. Otherwise it is empty, so
    // containment tests fail.
    if (!rootIsDecorated() || !SpansItself(AIndex) || !model()->hasChildren(AIndex.sibling(AIndex.row(), 0)))
        return QRect();
    const QRect row = QTreeView::visualRect(AIndex);
    const QHeaderView* h = header();
    // Walks the columns in visual order to find the leftmost visible one.
    for (int v = 0; v < h->count(); ++v)
        if (!h->isSectionHidden(h->logicalIndex(v)))
            return QRect(columnViewportPosition(h->logicalIndex(v)), row.top(), indentation(), row.height());
    return QRect();
}

QModelIndex TGridTreeView::indexAt(const QPoint& APoint) const
{
    // A spanning row answers for the whole row with its first column, as the view's own does.
    const QModelIndex at = QTreeView::indexAt(APoint);
    return SpansItself(at) ? at.sibling(at.row(), 0) : at;
}

QRect TGridTreeView::visualRect(const QModelIndex& AIndex) const
{
    const QRect rect = QTreeView::visualRect(AIndex);
    // Self-spanned rows report the header's full length from x 0, so repaints and scrolling cover
    // the whole row.
    return rect.isValid() && SpansItself(AIndex) ? QRect(0, rect.top(), header()->length(), rect.height()) : rect;
}

void TGridTreeView::mousePressEvent(QMouseEvent* AEvent)
{
    // The open/closed mark of a group opens or closes it at the press, and selects nothing.
    const QPoint at = AEvent->position().toPoint();
    const QModelIndex row = QTreeView::indexAt(at);
    if (itemsExpandable() && BranchRect(row).contains(at)) {
        const QModelIndex group = row.sibling(row.row(), 0);
        setExpanded(group, !isExpanded(group));
        return;
    }
    QTreeView::mousePressEvent(AEvent);
}

void TGridTreeView::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
    const QPoint at = AEvent->position().toPoint();
    // expandsOnDoubleClick is set, so without this return the base class would toggle the group a
    // second time.
    if (BranchRect(QTreeView::indexAt(at)).contains(at))
        return;   // the press already opened or closed it
    QTreeView::mouseDoubleClickEvent(AEvent);
}

void TGridTreeView::drawRow(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const
{
    // A spanned row is painted by its logical first column only; with that column hidden (the
    // logbook hides its index column) the caption would not show at all.
    const QHeaderView* h = header();
    // Normal rows, and every row while column 0 shows, go to the base class, where the view's own
    // spanning applies.
    if (!AIndex.isValid() || !h->isSectionHidden(0) || !(SpansItself(AIndex) || isFirstColumnSpanned(AIndex.row(), AIndex.parent()))) {
        QTreeView::drawRow(APainter, AOption, AIndex);
        return;
    }
    // The first and last visible logical columns in visual order bound the span, from the first
    // one's left edge to the last one's right edge.
    int first = -1, last = -1;
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (h->isSectionHidden(logical))
            continue;
        if (first < 0)
            first = logical;
        last = logical;
    }
    // With no visible column, nothing is drawn.
    if (first < 0)
        return;
    const int left = columnViewportPosition(first);
    const int right = columnViewportPosition(last) + h->sectionSize(last);
    QRect row(left, AOption.rect.top(), right - left, AOption.rect.height());
    if (rootIsDecorated() && model()->hasChildren(AIndex)) {
        // The open/closed mark, which the hidden column would have carried.
        drawBranches(APainter, QRect(row.left(), row.top(), indentation(), row.height()), AIndex);
        row.setLeft(row.left() + indentation());
    }
    const auto* groups = qobject_cast<const TGridGroupModel*>(model());
    // The group model chooses which column supplies the row's caption; otherwise the first visible
    // column does.
    const int captionColumn = groups ? groups->CaptionColumn() : first;
    const QModelIndex caption = model()->index(AIndex.row(), captionColumn, AIndex.parent());
    QStyleOptionViewItem option = AOption;
    option.rect = row;
    // OnlyOne makes the style draw the caption as one whole cell rather than a middle piece.
    option.viewItemPosition = QStyleOptionViewItem::OnlyOne;
    if (caption.isValid())
        itemDelegateForIndex(caption)->paint(APainter, option, caption);
}

void TGridTreeView::paintEvent(QPaintEvent* AEvent)
{
    QTreeView::paintEvent(AEvent);
    // After the rows are painted, FEmptyText is drawn in grey with margins of 8, 16, 8, 8, but
    // only once a model is set.
    if (model())
        PaintEmptyGridText(this, FEmptyText, QColor(0x80, 0x80, 0x80), QMargins(8, 16, 8, 8));
}

// --- grouping panel ----------------------------------------------------------------------------

const char* const TGridGroupPanel::ColumnMime = "application/x-veltrana-grid-column";

TGridGroupPanel::TGridGroupPanel(QTreeView* AGrid, TGridGroupModel* AGroups, QWidget* AParent)
    : QWidget(AParent), FGrid(AGrid), FGroups(AGroups)
{
    setAcceptDrops(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE1, 0xE1, 0xE1));
    pal.setColor(QPalette::WindowText, QColor(0xFF, 0xFF, 0xFF));
    setPalette(pal);
    // Fixed 30 px tall, whatever the page's layout.
    setFixedHeight(30);

    // A long translation is cut rather than widening the page and the window around it.
    FPrompt = new TElidedLabel(this);
    FPrompt->setObjectName(QStringLiteral("GroupPanelPrompt"));
    FCaption = new QLabel(this);
    FCaption->setObjectName(QStringLiteral("GroupPanelCaption"));
    FCaption->setCursor(Qt::PointingHandCursor);
    FCaption->setStyleSheet(QStringLiteral("QLabel { background: #9AA3AE; color: #FFFFFF; border-radius: 3px; padding: 2px 10px; }"));
    // The filter catches clicks on the caption, which remove the grouping.
    FCaption->installEventFilter(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 3, 8, 3);
    row->addWidget(FPrompt, 1);
    row->addWidget(FCaption);
    row->addStretch(1);
    // Shows the prompt or the caption at once, according to the group model's current column.
    Update();
}

void TGridGroupPanel::SetPrompt(const QString& AText)
{
    FPrompt->setText(AText);
    // The prompt text also serves as the caption's tooltip.
    FCaption->setToolTip(AText);
}

void TGridGroupPanel::Update()
{
    const int column = FGroups->GroupColumn();
    // A group column of 0 or more shows that column's header text as the caption, and -1 shows the
    // prompt instead.
    const bool grouped = column >= 0;
    FPrompt->setVisible(!grouped);
    FCaption->setVisible(grouped);
    if (grouped)
        FCaption->setText(FGroups->headerData(column, Qt::Horizontal).toString());
    // The accessible name follows the caption text and keeps the last one while the caption is
    // hidden.
    FCaption->setAccessibleName(FCaption->text());
}

void TGridGroupPanel::dragEnterEvent(QDragEnterEvent* AEvent)
{
    // Only drags that carry a column number are accepted; any other drag gets no drop.
    if (AEvent->mimeData()->hasFormat(QString::fromLatin1(ColumnMime)))
        AEvent->acceptProposedAction();
}

void TGridGroupPanel::dropEvent(QDropEvent* AEvent)
{
    bool ok = false;
    const int column = AEvent->mimeData()->data(QString::fromLatin1(ColumnMime)).toInt(&ok);
    // Values that cannot be parsed, or that lie outside the group model's columns, are ignored and
    // the drop is not accepted.
    if (!ok || column < 0 || column >= FGroups->columnCount())
        return;
    AEvent->acceptProposedAction();
    FGroups->SetGroupColumn(column);
    Update();
}

bool TGridGroupPanel::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // A left-button release on the caption clears the grouping (-1) and consumes the event.
    if (AWatched == FCaption && AEvent->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton) {
        FGroups->SetGroupColumn(-1);
        Update();
        return true;
    }
    return QWidget::eventFilter(AWatched, AEvent);
}

/*
 * Supplies the pictures of the user list (image-backed icon cells, drawn magnifier, sort arrow and
 * card picture), the shared table view, its cell delegate and the key handling of search boxes.
 * TvUserGrid draws its empty text over whatever the table painted. TvUserGridDelegate looks each
 * column up in two maps: FAlign overrides the text alignment, and FIcons replaces the text with a
 * picture chosen from the cell's value role. InstallSearchKeys hangs an event filter on a line
 * edit that turns Enter, Esc and every other key into calls of the given callbacks.
 */
#include "view/_v.UserList.Grid.h"

#include "framework/mGrid.Model.h"
#include "view/mGrid.Util.h"
#include "view/mvw.Application.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QToolTip>

namespace {

// A fully transparent pixmap; UserListIcon returns a blank 24 x 24 one for an index outside 0..7,
// so a caller never gets a null picture.
QPixmap Canvas(int AWidth, int AHeight)
{
    QPixmap picture(AWidth, AHeight);
    picture.fill(Qt::transparent);
    return picture;
}

// A filled triangle pointing down, 8 wide and 4.5 high, inside the 16 x 17 canvas of
// SortArrowPicture.
void SortArrowDraw(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x50, 0x58, 0x62));
    QPainterPath arrow;
    arrow.moveTo(4, 7);
    arrow.lineTo(12, 7);
    arrow.lineTo(8, 11.5);
    arrow.closeSubpath();
    p.drawPath(arrow);
}

// A card outline with a dot and a line under it on the left and two short lines on the right, all
// in one colour, for a 16 x 16 canvas.
void UserInfoDraw(QPainter& p)
{
    const QColor c(0x50, 0x58, 0x62);
    p.setPen(QPen(c, 1.3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 1.5, 1.5);
    p.setBrush(c);
    p.drawEllipse(QPointF(5.5, 6.5), 1.6, 1.6);
    p.drawLine(QPointF(3.5, 11), QPointF(7.5, 11));
    p.drawLine(QPointF(9.5, 6), QPointF(12.5, 6));
    p.drawLine(QPointF(9.5, 9), QPointF(12.5, 9));
}

}   // namespace

QPixmap UserListIcon(int AIndex, qreal ARatio)
{
    // Ordered to match the index list in the header: index 5 reads "EditHovered", which gives the
    // image name "UserListEditHovered".
    static const char* const kNames[] = {
        "Logbook", "LogbookHovered", "Report", "ReportHovered", "Edit", "EditHovered", "Delete", "DeleteHovered"};
    if (AIndex < 0 || AIndex > 7)
        return Canvas(24, 24);
    return ImagePixmap(QStringLiteral("UserList%1").arg(QLatin1String(kNames[AIndex])), ARatio);
}

QIcon SearchIcon()
{
    return DrawnIcon(16, 16, [](QPainter& p) {
        p.setPen(QPen(QColor(0x70, 0x78, 0x82), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawEllipse(QRectF(2.5, 2.5, 8, 8));
        p.drawLine(QPointF(9.5, 9.5), QPointF(13.5, 13.5));
    });
}

QPixmap SortArrowPicture(qreal ARatio)
{
    return DrawnPicture(16, 17, SortArrowDraw, ARatio);
}

QIcon UserInfoIcon()
{
    return DrawnIcon(16, 16, UserInfoDraw);
}

// ---------------------------------------------------------------------------------------------

TvUserGrid::TvUserGrid(QWidget* AParent) : QTableView(AParent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    // A fixed row of 26 pixels: a centred 24 x 24 icon picture leaves one pixel above and below.
    verticalHeader()->setDefaultSectionSize(26);
    setShowGrid(false);
    setWordWrap(false);
    // Tracking on both the view and its viewport, so mouse moves arrive even with no button held.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The white style: selection in light grey, text stays black.
    setStyleSheet(QStringLiteral("QTableView { background: #FFFFFF; border: 0; selection-background-color: #D6D6D6;"
                                 " selection-color: #000000; }"
                                 "QHeaderView { background: #FFFFFF; border: 0; }"
                                 "QHeaderView::section { background: #FFFFFF; border: 0; border-bottom: 1px solid #E1E1E1;"
                                 " padding: 3px 6px; }"));
}

void TvUserGrid::SetEmptyText(const QString& AText)
{
    FEmptyText = AText;
    // The text is drawn on the viewport in paintEvent, so it must repaint to show the new text.
    viewport()->update();
}

void TvUserGrid::paintEvent(QPaintEvent* AEvent)
{
    // The base paints the rows first, so the empty text lies on top, 12 pixels in from each edge.
    QTableView::paintEvent(AEvent);
    PaintEmptyGridText(this, FEmptyText, QColor(0x70, 0x78, 0x82), QMargins(12, 12, 12, 12));
}

// ---------------------------------------------------------------------------------------------

void TvUserGridDelegate::initStyleOption(QStyleOptionViewItem* AOption, const QModelIndex& AIndex) const
{
    TOneLineDelegate::initStyleOption(AOption, AIndex);
    if (const auto it = FAlign.find(AIndex.column()); it != FAlign.end())
        AOption->displayAlignment = it->second;
    // The text of an icon column is cleared, so the base paint draws only the background and
    // selection and paint puts the picture over them.
    if (FIcons.count(AIndex.column()))
        AOption->text.clear();
}

void TvUserGridDelegate::paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const
{
    TOneLineDelegate::paint(APainter, AOption, AIndex);
    const auto it = FIcons.find(AIndex.column());
    if (it == FIcons.end())
        return;
    const QVariant value = AIndex.data(TGridRole::Value);
    // A column registered with 4 (edit) shows picture 4 when its value is missing or -1, and 5
    // (the hovered edit) when the value is 0 or more.
    const int icon = it->second + (value.isValid() && value.toInt() > -1 ? 1 : 0);
    const QPixmap picture =
        UserListIcon(icon, APainter->device() ? APainter->device()->devicePixelRatioF() : ScreenRatio());
    const QRect r = AOption.rect;
    // Centred by its logical size: in a 40 x 26 cell a 24 x 24 picture starts 8 in from the left
    // and 1 down from the top.
    const QSize size = picture.deviceIndependentSize().toSize();
    APainter->drawPixmap(
        r.left() + (r.width() - size.width()) / 2, r.top() + (r.height() - size.height()) / 2, picture);
}

bool TvUserGridDelegate::helpEvent(QHelpEvent* AEvent, QAbstractItemView* AView, const QStyleOptionViewItem& AOption,
                                   const QModelIndex& AIndex)
{
    // Only tooltips are handled here; any other help event goes to the base.
    if (AEvent->type() != QEvent::ToolTip || !AView)
        return TOneLineDelegate::helpEvent(AEvent, AView, AOption, AIndex);
    QStyleOptionViewItem option = AOption;
    // A fresh option built as in painting, so the text and the room match what is shown; an icon
    // column has no text and never gets a tooltip.
    initStyleOption(&option, AIndex);
    const QStyle* style = option.widget ? option.widget->style() : AView->style();
    const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget);
    // The style keeps a margin inside the text rect on either side.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, option.widget) + 1;
    // With a room of 100 and a margin of 3, the tooltip shows once the text is wider than 94
    // pixels.
    if (!option.text.isEmpty() && option.fontMetrics.horizontalAdvance(option.text) > room.width() - 2 * margin) {
        QToolTip::showText(AEvent->globalPos(), PlainToolTip(option.text), AView->viewport(), option.rect);
        return true;
    }
    // A text that fits hides any tooltip from another cell, and returning true keeps the base from
    // showing one.
    QToolTip::hideText();
    return true;
}

// ---------------------------------------------------------------------------------------------

namespace {
// Parented to the edit, so it is deleted together with it.
class TSearchKeys : public QObject
{
public:
    TSearchKeys(QLineEdit* AEdit, std::function<void()> ASearch, std::function<void()> AReset)
        : QObject(AEdit), FEdit(AEdit), FSearch(std::move(ASearch)), FReset(std::move(AReset))
    {
    }

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        // Only key presses and shortcut overrides of its own edit are looked at; everything else
        // passes untouched.
        if (AWatched != FEdit || (AEvent->type() != QEvent::KeyPress && AEvent->type() != QEvent::ShortcutOverride))
            return false;
        const int key = static_cast<QKeyEvent*>(AEvent)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Esc empties the box; in an empty box it is the window's again (a dialog closes).
        const bool escape = key == Qt::Key_Escape && !FEdit->text().isEmpty();
        // A ShortcutOverride comes before the key press; accepting it makes the key go to the edit
        // as a KeyPress instead of firing a shortcut, and returning false lets the event go on.
        if (AEvent->type() == QEvent::ShortcutOverride) {
            // Enter, and Esc while there is text, belong to the box, not to a dialog's buttons or
            // shortcuts.
            if (enter || escape)
                AEvent->accept();
            return false;
        }
        if (enter) {
            Guarded(FSearch)();
            return true;
        }
        if (escape) {
            FEdit->clear();
            return true;
        }
        // Esc in an empty box goes on unhandled, so the window gets it.
        if (key == Qt::Key_Escape)
            return false;
        // Every other key, arrows and modifiers included, runs the reset; returning false still
        // lets the edit take the key.
        FReset();
        return false;
    }

private:
    QLineEdit* FEdit;
    std::function<void()> FSearch;
    std::function<void()> FReset;
};
} // namespace

void InstallSearchKeys(QLineEdit* AEdit, std::function<void()> ASearch, std::function<void()> AReset)
{
    // The edit is the filter's parent, so each call adds another filter that lives as long as the
    // edit.
    AEdit->installEventFilter(new TSearchKeys(AEdit, std::move(ASearch), std::move(AReset)));
}

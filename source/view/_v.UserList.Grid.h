#pragma once
// What the user list page and the selection dialog share: the grid view with its empty text and
// white style, the picture cells of the icon columns, the icon pictures, and the search box keys.
#include "view/mvw.Images.h"
#include "view/mvw.PlainText.h"

#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>
#include <map>

class QLineEdit;

// The 24 x 24 pictures of the icon columns: 0/1 logbook, 2/3 report, 4/5 edit, 6/7 delete; the
// even one while the mouse is elsewhere, the odd one while it is over the cell; at ARatio's pixels.
QPixmap UserListIcon(int AIndex, qreal ARatio = ScreenRatio());
// The magnifier of the search boxes and the arrow of the sort label.
QIcon SearchIcon();
QPixmap SortArrowPicture(qreal ARatio = ScreenRatio());
// The picture of the card toggle.
QIcon UserInfoIcon();

// Read-only, whole-row selection, no row indicator; shows EmptyText while it has no rows.
class TvUserGrid : public QTableView
{
    Q_OBJECT
public:
    explicit TvUserGrid(QWidget* AParent = nullptr);
    void SetEmptyText(const QString& AText);
    const QString& EmptyText() const { return FEmptyText; }

protected:
    void paintEvent(QPaintEvent* AEvent) override;

private:
    QString FEmptyText;
};

// Draws the icon columns from their cell value (-1 the resting picture, above -1 the hovered one)
// and aligns the text columns; a name shows on one line.
class TvUserGridDelegate : public TOneLineDelegate
{
    Q_OBJECT
public:
    explicit TvUserGridDelegate(QObject* AParent = nullptr) : TOneLineDelegate(AParent) {}
    // AFirstIcon: the picture shown at rest in that column.
    void SetIconColumn(int AColumn, int AFirstIcon) { FIcons[AColumn] = AFirstIcon; }
    void SetAlignment(int AColumn, Qt::Alignment AAlignment) { FAlign[AColumn] = AAlignment; }

    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;
    // A text cut to its column (a long name) shows whole as the cell's tooltip.
    bool helpEvent(QHelpEvent* AEvent, QAbstractItemView* AView, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) override;

protected:
    void initStyleOption(QStyleOptionViewItem* AOption, const QModelIndex& AIndex) const override;

private:
    std::map<int, int> FIcons;
    std::map<int, Qt::Alignment> FAlign;
};

// The keys of a search box: Enter runs ASearch, Esc empties the text (in an empty box it goes to
// the window, so a dialog closes), any other key runs AReset (the next search starts from the
// top). The box keeps the focus.
void InstallSearchKeys(QLineEdit* AEdit, std::function<void()> ASearch, std::function<void()> AReset);

#pragma once
// The logbook's grid widgets over the grid layer's models: a tree view that shows an empty text
// and day-group captions across the row, a header whose filterable columns carry a filter button,
// a delegate that paints the dynamic styles' colours and icons, and the grouping panel.
#include <QFont>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class TGridGroupModel;

// Filter buttons on chosen sections; a click on one reports the section instead of sorting.
class TGridFilterHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit TGridFilterHeader(QWidget* AParent = nullptr);

    void SetFilterSections(std::vector<int> ASections) { FSections = std::move(ASections); viewport()->update(); }
    // Sections with at least one filter switched on show a filled button.
    void SetActiveSections(std::vector<int> ASections) { FActive = std::move(ASections); viewport()->update(); }
    QRect FilterButtonRect(int ALogical) const;

Q_SIGNALS:
    void FilterButtonClicked(int ALogical, QPoint AGlobalPos);

protected:
    void paintSection(QPainter* APainter, const QRect& ARect, int ALogical) const override;
    // A filter section asks for its button's room beside the caption and the sort arrow.
    QSize sectionSizeFromContents(int ALogical) const override;
    void initStyleOptionForIndex(QStyleOptionHeader* AOption, int ALogical) const override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;

private:
    bool HasFilter(int ALogical) const;
    int FilterAt(const QPoint& APos) const;

    std::vector<int> FSections;
    std::vector<int> FActive;
    // While a filter section is painted its caption is left out, to be drawn beside the button.
    mutable bool FCaptionApart = false;
    int FPressedFilter = -1;
    QPoint FPressPos;
    int FPressSection = -1;
};

// Colours (TGridRole::Foreground) and icons (TGridRole::IconIndex) from the dynamic styles, and
// the alignment of each column.
class TGridStyleDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TGridStyleDelegate(QObject* AParent = nullptr) : QStyledItemDelegate(AParent) {}

    std::vector<QIcon> Icons;
    QSize IconSize{24, 24};
    std::function<Qt::Alignment(int AColumn)> Alignment;

    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;
    QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* AOption, const QModelIndex& AIndex) const override;

private:
    // A cell's text as the style would write it, laid out once: the style lays every cell's
    // text out again on each paint, and a page change repaints the whole logbook.
    const QStaticText& LaidOut(const QString& AText, const QFont& AFont) const;
    bool PaintText(QPainter* APainter, QStyleOptionViewItem& AOption) const;
    // Where the style writes the text of a cell like AOption's, in the cell's coordinates.
    QRect TextRoom(const QStyleOptionViewItem& AOption, const QStyle* AStyle) const;

    struct TFontTexts
    {
        QFont Font;
        QHash<QString, QStaticText> Texts;
    };
    mutable std::vector<TFontTexts> FTexts;
    struct TTextRoom
    {
        const QStyle* Style;
        const QWidget* Widget;
        QString Sheet, AppSheet;
        QSize Size;
        QStyleOptionViewItem::ViewItemFeatures Features;
        QSize DecorationSize;
        QStyleOptionViewItem::Position DecorationPosition;
        Qt::LayoutDirection Direction;
        QFont Font;
        QRect Room;
    };
    mutable std::vector<TTextRoom> FRooms;
};

// A tree view over a group model: group captions span the row, every group opens, and an empty
// view says so.
class TGridTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit TGridTreeView(QWidget* AParent = nullptr);

    void SetEmptyText(const QString& AText) { FEmptyText = AText; viewport()->update(); }
    const QString& EmptyText() const { return FEmptyText; }
    TGridFilterHeader* FilterHeader() const { return FHeader; }
    // Spans and opens the group rows (after every reset of the group model).
    void GroupsLayout();
    QModelIndex indexAt(const QPoint& APoint) const override;
    QRect visualRect(const QModelIndex& AIndex) const override;

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void drawRow(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* AEvent) override;

private:
    bool SpansItself(const QModelIndex& AIndex) const;
    // Where drawRow paints the open/closed mark of a self-spanning group row.
    QRect BranchRect(const QModelIndex& AIndex) const;

    TGridFilterHeader* FHeader;
    QString FEmptyText;
};

// The band above the grid: the prompt while nothing is grouped, else the grouped column's caption.
// A header dragged onto it groups by that column; a click on the caption ends the grouping.
class TGridGroupPanel : public QWidget
{
    Q_OBJECT
public:
    TGridGroupPanel(QTreeView* AGrid, TGridGroupModel* AGroups, QWidget* AParent = nullptr);

    void SetPrompt(const QString& AText);
    void Update();
    QLabel* Caption() const { return FCaption; }

    static const char* const ColumnMime;

protected:
    void dragEnterEvent(QDragEnterEvent* AEvent) override;
    void dropEvent(QDropEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    QTreeView* FGrid;
    TGridGroupModel* FGroups;
    QLabel* FPrompt;
    QLabel* FCaption;
};

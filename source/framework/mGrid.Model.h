#pragma once

#include <QAbstractItemModel>
#include <QAbstractTableModel>
#include <QPointer>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

// Roles of the grid models beside Qt's display role. Colours are ARGB numbers so that these
// models need nothing beyond Qt Core; the view's delegate turns them into brushes.
namespace TGridRole {
enum : int {
    Value = Qt::UserRole + 1,   // the cell as stored (integers stay integers)
    Sort,                       // what the column sorts and groups by
    Foreground,                 // quint32 ARGB from a dynamic style; absent when none applies
    IconIndex,                  // int from a dynamic style; absent when none applies
    DataRow,                    // the row of the data provider behind an item; -1 for a group row
    GroupRowCount,              // on a group row: the number of rows in it
};
}

// The cells of a grid, addressed by data row and field. Lazy providers compute their cells on
// demand; nothing is built per row unless the provider itself stores cells.
class IGridDataProvider
{
public:
    virtual ~IGridDataProvider() = default;
    virtual int RowCount() const = 0;
    virtual QStringList FieldNames() const = 0;
    virtual QVariant Value(int ARow, int AField) const = 0;
    // The text shown; the stored value's text unless the provider says otherwise.
    virtual QString Text(int ARow, int AField) const { return Value(ARow, AField).toString(); }
    virtual QVariant SortValue(int ARow, int AField) const { return Value(ARow, AField); }
    // The sort value as a plain number, for providers that have one: sorting and grouping then
    // compare numbers instead of variants. It must order exactly as SortValue does.
    virtual std::optional<double> PlainSortKey(int, int) const { return std::nullopt; }
    // A plain number that the stored value of the cell depends on alone (the same number, the same
    // value), for providers that have one: a filter or a style then matches each distinct number once.
    virtual std::optional<qint64> ValueKey(int, int) const { return std::nullopt; }
    // False when the provider keeps no cells of its own (the default).
    virtual bool SetValue(int ARow, int AField, const QVariant& AValue);
    int FieldIndex(const QString& AName) const { return FieldNames().indexOf(AName); }
};

// A provider that stores its cells: small grids filled row by row.
class TGridCells : public IGridDataProvider
{
public:
    explicit TGridCells(QStringList AFields) : FFields(std::move(AFields)) {}
    int RowCount() const override { return static_cast<int>(FRows.size()); }
    QStringList FieldNames() const override { return FFields; }
    QVariant Value(int ARow, int AField) const override;
    bool SetValue(int ARow, int AField, const QVariant& AValue) override;
    void SetRowCount(int ACount);

private:
    QStringList FFields;
    std::vector<std::vector<QVariant>> FRows;
};

// A style that applies to the cells of one field, or of the whole row when TargetField is empty,
// while the text of CriteriaField matches. Styles are "foreground=#AARRGGBB" and "IconIndex=n".
struct TGridDynamicStyle
{
    QString CriteriaField;
    QRegularExpression Match;
    QString TargetField;
    QString Styles;
};

// A column filter: rows whose text in Field matches. Active filters of one field are or-ed,
// fields are and-ed.
struct TGridFilter
{
    QString Name;
    QString Field;
    QRegularExpression Match;
    bool Active = false;
};

// A flat table over a provider: one column per field, captions by field, dynamic styles.
class TGridDataModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TGridDataModel(std::shared_ptr<IGridDataProvider> AProvider, QObject* AParent = nullptr);

    IGridDataProvider& Provider() const { return *FProvider; }
    int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    // All the roles a view asks of a cell at once, the cell found once.
    void multiData(const QModelIndex& AIndex, QModelRoleDataSpan ASpan) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;

    void SetCaption(const QString& AField, const QString& ACaption);
    // What a screen reader announces for every cell of the field in place of its text: a picture
    // column says what a click on it does. Empty: the text again.
    void SetCellName(const QString& AField, const QString& AName);
    void SetDynamicStyles(std::vector<TGridDynamicStyle> AStyles);
    const std::vector<TGridDynamicStyle>& DynamicStyles() const { return FStyles; }

    // The row count or every cell may have changed (a reload).
    void Reload();
    // The cells changed in place (same rows).
    void Refresh();
    // Counts every change of the cells, so that what was computed from them can tell it is stale.
    quint64 Generation() const { return FGeneration; }
    // Writes through the provider; true when the cell changed.
    bool SetCell(int ARow, const QString& AField, const QVariant& AValue);
    QVariant Cell(int ARow, const QString& AField) const;

private:
    struct TStyle
    {
        int Criteria;
        QRegularExpression Match;
        int Target;
        QVariant Foreground;
        QVariant IconIndex;
        // What each distinct value key matched, while the cells stay the same: a paint asks every
        // cell for its colour and its picture.
        mutable std::unordered_map<qint64, bool> Matched;
    };
    QVariant CellData(int ARow, int AColumn, int ARole) const;
    QVariant StyleValue(int ARow, int AColumn, int ARole) const;
    bool StyleMatches(const TStyle& AStyle, int ARow) const;

    std::shared_ptr<IGridDataProvider> FProvider;
    QStringList FCaptions;
    QStringList FCellNames;
    std::vector<TGridDynamicStyle> FStyles;
    std::vector<TStyle> FParsed;
    quint64 FGeneration = 0;
    mutable quint64 FMatchedGeneration = 0;
};

// Filters and sorting over a flat grid model; sorting is by TGridRole::Sort, never by the text.
class TGridFilterProxy : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit TGridFilterProxy(QObject* AParent = nullptr);

    void SetFilters(std::vector<TGridFilter> AFilters);
    const std::vector<TGridFilter>& Filters() const { return FFilters; }
    // Switches the filter with that name of that field on or off.
    void SetFilterActive(const QString& AField, int AIndex, bool AActive);
    void ClearFilters();
    // True while every source row passes in the source's order (no filter on, not sorted).
    bool PassesAll() const { return FActiveFields.empty() && sortColumn() < 0; }

protected:
    bool filterAcceptsRow(int ASourceRow, const QModelIndex& ASourceParent) const override;

private:
    void Refilter();
    bool Accepts(const IGridDataProvider& AProvider, int ASourceRow, size_t AField) const;

    std::vector<TGridFilter> FFilters;
    // Per field with a filter on: its column and its active filters.
    struct TActiveField { QString Field; mutable int Column = -1; std::vector<const TGridFilter*> Filters; };
    std::vector<TActiveField> FActiveFields;
    // What each distinct value key matched, per active field, while the cells stay the same.
    mutable std::vector<std::unordered_map<qint64, bool>> FMatched;
    mutable quint64 FMatchedGeneration = 0;
    mutable const void* FMatchedModel = nullptr;
};

// Two levels: one group row per distinct value of the group field (by its sort value), the rows
// of the group below it in the order of the sorted column (the source's order when none). No node
// objects: a child's internal id is its group's row + 1, a group row's id is 0. Sorting and
// grouping are done here, on plain numbers where the grid's provider has them, so that a change
// builds the rows once and the view sees one reset.
class TGridGroupModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit TGridGroupModel(QObject* AParent = nullptr);

    void setSourceModel(QAbstractItemModel* ASource);
    QAbstractItemModel* sourceModel() const { return FSource; }
    // The field to group by (-1: no grouping, every source row is a top-level row).
    void SetGroupColumn(int AColumn);
    int GroupColumn() const { return FGroupColumn; }
    // The column whose cell shows the group caption ("${groupValue}: ${rowCount}").
    void SetCaptionColumn(int AColumn) { FCaptionColumn = AColumn; }

    QModelIndex index(int ARow, int AColumn, const QModelIndex& AParent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& AChild) const override;
    int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    void multiData(const QModelIndex& AIndex, QModelRoleDataSpan ASpan) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;
    void sort(int AColumn, Qt::SortOrder AOrder = Qt::AscendingOrder) override;

    QModelIndex mapToSource(const QModelIndex& AIndex) const;
    QModelIndex mapFromSource(const QModelIndex& ASource) const;
    // The shown cell of a row of the grid data model underneath (invalid while filtered out).
    QModelIndex MapFromDataRow(int ADataRow, int AColumn) const;
    bool IsGroup(const QModelIndex& AIndex) const { return AIndex.isValid() && Grouped() && AIndex.internalId() == 0; }
    int CaptionColumn() const { return FCaptionColumn; }
    // How often the groups were built from the source rows.
    int RebuildCount() const { return FRebuilds; }
    // Changes between BeginUpdate and the matching EndUpdate build the rows once, as one reset.
    void BeginUpdate() { ++FHold; }
    void EndUpdate();

private:
    struct TGroup { int First; int Count; };   // a run of FOrder (of the source rows while FOrder is empty)
    bool Grouped() const { return FGroupColumn >= 0; }
    void Rebuild();
    bool GroupInPlace(const IGridDataProvider* AProvider, const std::vector<int>& ADataRows, int ACount);
    // Where the rows are read: the source, or while a filter over a grid data model lets every
    // row through in its order, that data model itself, so the filter never maps them for nothing.
    const QAbstractItemModel* Rows() const { return FStraight ? FStraight.data() : FSource; }
    QModelIndex RowsIndex(const QAbstractItemModel* ARows, const QModelIndex& AIndex) const;
    QModelIndex FromSourceRow(int ARow, int AColumn) const;
    int TopSourceRow(int ARow) const { return FOrder.empty() ? ARow : FOrder[static_cast<size_t>(ARow)]; }
    int GroupRow(const TGroup& AGroup, int APosition) const { return TopSourceRow(AGroup.First + APosition); }
    void BeginSourceChange();
    void EndSourceChange();
    void SourceDataChanged(const QModelIndex& ATopLeft, const QModelIndex& ABottomRight, const QList<int>& ARoles);

    QAbstractItemModel* FSource = nullptr;
    QPointer<const TGridDataModel> FStraight;   // gone with its model, as the filter's source is
    int FGroupColumn = -1;
    int FCaptionColumn = 0;
    QString FGroupFormat = QStringLiteral("${groupValue}: ${rowCount}");
    int FColumns = 0;
    int FSortColumn = -1;
    Qt::SortOrder FSortOrder = Qt::AscendingOrder;
    std::vector<TGroup> FGroups;
    std::vector<int> FOrder;                   // the source rows as shown, group after group; empty: the source's order
    std::vector<std::pair<int, int>> FPlace;   // source row -> (group, position); ungrouped (-1, row); empty with FOrder
    std::vector<QMetaObject::Connection> FConnections;
    bool FChanging = false;
    int FHold = 0;
    int FRebuilds = 0;
};

// An update of a group model held for the life of the object (ended also after an error).
class TGridGroupUpdate
{
public:
    explicit TGridGroupUpdate(TGridGroupModel* AGroups) : FGroups(AGroups) { FGroups->BeginUpdate(); }
    ~TGridGroupUpdate() { FGroups->EndUpdate(); }
    TGridGroupUpdate(const TGridGroupUpdate&) = delete;
    TGridGroupUpdate& operator=(const TGridGroupUpdate&) = delete;

private:
    TGridGroupModel* FGroups;
};

// Find-next over the items of a flat model in their order: the first item from AStart on (wrapping
// to the first item when the start was above 0) whose text in every given column contains its
// value, case-sensitively. -1 when none.
int GridSearch(const QAbstractItemModel& AModel, const QList<int>& AColumns, const QVariantList& AValues, int AStart);

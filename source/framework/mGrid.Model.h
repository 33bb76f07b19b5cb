#pragma once

#include <QAbstractItemModel>
#include <QAbstractTableModel>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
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
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;

    void SetCaption(const QString& AField, const QString& ACaption);
    void SetDynamicStyles(std::vector<TGridDynamicStyle> AStyles);
    const std::vector<TGridDynamicStyle>& DynamicStyles() const { return FStyles; }

    // The row count or every cell may have changed (a reload).
    void Reload();
    // The cells changed in place (same rows).
    void Refresh();
    // Writes through the provider; true when the cell changed.
    bool SetCell(int ARow, const QString& AField, const QVariant& AValue);
    QVariant Cell(int ARow, const QString& AField) const;

private:
    struct TStyle { int Criteria; QRegularExpression Match; int Target; QVariant Foreground; QVariant IconIndex; };
    QVariant StyleValue(int ARow, int AColumn, int ARole) const;

    std::shared_ptr<IGridDataProvider> FProvider;
    QStringList FCaptions;
    std::vector<TGridDynamicStyle> FStyles;
    std::vector<TStyle> FParsed;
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

protected:
    bool filterAcceptsRow(int ASourceRow, const QModelIndex& ASourceParent) const override;

private:
    void Refilter();

    std::vector<TGridFilter> FFilters;
};

// Two levels: one group row per distinct value of the group field (by its sort value), the rows
// of the group below it in the source's order. No node objects: a child's internal id is its
// group's row + 1, a group row's id is 0.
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
    void SetGroupFormat(const QString& AFormat) { FGroupFormat = AFormat; }

    QModelIndex index(int ARow, int AColumn, const QModelIndex& AParent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& AChild) const override;
    int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;
    void sort(int AColumn, Qt::SortOrder AOrder = Qt::AscendingOrder) override;

    QModelIndex mapToSource(const QModelIndex& AIndex) const;
    QModelIndex mapFromSource(const QModelIndex& ASource) const;
    bool IsGroup(const QModelIndex& AIndex) const { return AIndex.isValid() && Grouped() && AIndex.internalId() == 0; }
    int GroupCount() const { return Grouped() ? static_cast<int>(FGroups.size()) : 0; }
    int CaptionColumn() const { return FCaptionColumn; }
    // How often the groups were built from the source rows.
    int RebuildCount() const { return FRebuilds; }

private:
    struct TGroup { QVariant Key; std::vector<int> Rows; };
    bool Grouped() const { return FGroupColumn >= 0; }
    void Rebuild();
    void BeginSourceChange();
    void EndSourceChange();
    void SourceDataChanged(const QModelIndex& ATopLeft, const QModelIndex& ABottomRight, const QList<int>& ARoles);

    QAbstractItemModel* FSource = nullptr;
    int FGroupColumn = -1;
    int FCaptionColumn = 0;
    QString FGroupFormat = QStringLiteral("${groupValue}: ${rowCount}");
    std::vector<TGroup> FGroups;
    std::vector<std::pair<int, int>> FPlace;   // source row -> (group, position)
    std::vector<QMetaObject::Connection> FConnections;
    bool FChanging = false;
    int FRebuilds = 0;
};

// Find-next over the items of a flat model in their order: the first item from AStart on (wrapping
// to the first item when the start was above 0) whose text in every given column contains its
// value, case-sensitively. -1 when none.
int GridSearch(const QAbstractItemModel& AModel, const QList<int>& AColumns, const QVariantList& AValues, int AStart);

/*
 * Shows a provider's data in Qt views through three stacked models. TGridDataModel serves cells by
 * role, with captions, accessible names, and colour or icon styles matched by regular expression.
 * TGridFilterProxy keeps only the rows whose stored values match the active filters.
 * TGridGroupModel sorts the rows it receives and folds them under group header rows. The data
 * model's generation counter, bumped on every change, invalidates the style and filter caches,
 * which remember regex results per provider value key; the group model rebuilds after every
 * structural change of its source.
 */
#include "framework/mGrid.Model.h"

#include <algorithm>
#include <cmath>
#include <numeric>

// By default a provider is read-only, so SetCell returns false and the generation stays the same.
bool IGridDataProvider::SetValue(int, int, const QVariant&) { return false; }

QVariant TGridCells::Value(int ARow, int AField) const
{
    // Out-of-range rows or fields give an empty value. A row that was never written may be shorter
    // than the field list, and its missing cells also read as empty.
    if (ARow < 0 || ARow >= RowCount() || AField < 0 || AField >= FFields.size())
        return QVariant();
    const auto& row = FRows[static_cast<size_t>(ARow)];
    return static_cast<size_t>(AField) < row.size() ? row[static_cast<size_t>(AField)] : QVariant();
}

bool TGridCells::SetValue(int ARow, int AField, const QVariant& AValue)
{
    if (ARow < 0 || ARow >= RowCount() || AField < 0 || AField >= FFields.size())
        return false;
    auto& row = FRows[static_cast<size_t>(ARow)];
    // A row is grown to the full field count on its first write, so the index below is valid.
    row.resize(static_cast<size_t>(FFields.size()));
    row[static_cast<size_t>(AField)] = AValue;
    return true;
}

// A negative count is clamped to zero; rows added here start with no cells.
void TGridCells::SetRowCount(int ACount) { FRows.resize(static_cast<size_t>(std::max(0, ACount))); }

// ---------------------------------------------------------------------------------------------

TGridDataModel::TGridDataModel(std::shared_ptr<IGridDataProvider> AProvider, QObject* AParent)
    : QAbstractTableModel(AParent), FProvider(std::move(AProvider)), FCaptions(FProvider->FieldNames())
{
    // One empty accessible name per caption. The captions are taken from the provider once, so the
    // column count is fixed from construction on.
    FCellNames.resize(FCaptions.size());
}

// A flat table: no index has children.
int TGridDataModel::rowCount(const QModelIndex& AParent) const { return AParent.isValid() ? 0 : FProvider->RowCount(); }
int TGridDataModel::columnCount(const QModelIndex& AParent) const { return AParent.isValid() ? 0 : static_cast<int>(FCaptions.size()); }

QVariant TGridDataModel::data(const QModelIndex& AIndex, int ARole) const
{
    // A row beyond the provider's current count gives no value for any role.
    if (!AIndex.isValid() || AIndex.row() >= FProvider->RowCount())
        return QVariant();
    return CellData(AIndex.row(), AIndex.column(), ARole);
}

void TGridDataModel::multiData(const QModelIndex& AIndex, QModelRoleDataSpan ASpan) const
{
    const bool valid = AIndex.isValid() && AIndex.row() < FProvider->RowCount();
    // Every requested role is filled, and an invalid or out-of-range index gives an empty value
    // for each one.
    for (QModelRoleData& data : ASpan)
        data.setData(valid ? CellData(AIndex.row(), AIndex.column(), data.role()) : QVariant());
}

QVariant TGridDataModel::CellData(int ARow, int AColumn, int ARole) const
{
    switch (ARole) {
    case Qt::DisplayRole: return FProvider->Text(ARow, AColumn);
    case TGridRole::Value: return FProvider->Value(ARow, AColumn);
    case TGridRole::Sort: return FProvider->SortValue(ARow, AColumn);
    case TGridRole::DataRow: return ARow;
    // An empty cell name gives no accessible text for the column at all.
    case Qt::AccessibleTextRole: return FCellNames[AColumn].isEmpty() ? QVariant() : QVariant(FCellNames[AColumn]);
    case TGridRole::Foreground:
    case TGridRole::IconIndex: return StyleValue(ARow, AColumn, ARole);
    default: return QVariant();
    }
}

QVariant TGridDataModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    // Only horizontal display captions are served; vertical headers give no value.
    if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole || ASection < 0 || ASection >= FCaptions.size())
        return QVariant();
    return FCaptions[ASection];
}

void TGridDataModel::SetCaption(const QString& AField, const QString& ACaption)
{
    const int col = FProvider->FieldIndex(AField);
    // An unknown field or an unchanged caption emits nothing.
    if (col < 0 || col >= FCaptions.size() || FCaptions[col] == ACaption)
        return;
    FCaptions[col] = ACaption;
    Q_EMIT headerDataChanged(Qt::Horizontal, col, col);
}

void TGridDataModel::SetCellName(const QString& AField, const QString& AName)
{
    const int col = FProvider->FieldIndex(AField);
    if (col < 0 || col >= FCellNames.size() || FCellNames[col] == AName)
        return;
    FCellNames[col] = AName;
    // Only the accessible-text role of that one column is announced, and only when there are rows.
    if (const int rows = rowCount(); rows > 0)
        Q_EMIT dataChanged(index(0, col), index(rows - 1, col), {Qt::AccessibleTextRole});
}

namespace {
// "#AARRGGBB" or "#RRGGBB"; an unreadable colour gives no value.
QVariant ParseColor(const QString& AText)
{
    // For example, "#FF0000" has 6 digits and gets full alpha, giving 0xFFFF0000. "#80FF0000"
    // keeps its own alpha. A bare "#", 7 digits or a non-hex digit gives no value.
    QString hex = AText.trimmed();
    if (!hex.startsWith(u'#'))
        return QVariant();
    hex.remove(0, 1);
    bool ok = false;
    quint32 argb = hex.toUInt(&ok, 16);
    if (!ok || (hex.size() != 6 && hex.size() != 8))
        return QVariant();
    if (hex.size() == 6)
        argb |= 0xFF000000u;
    return QVariant::fromValue(argb);
}
} // namespace

void TGridDataModel::SetDynamicStyles(std::vector<TGridDynamicStyle> AStyles)
{
    FStyles = std::move(AStyles);
    FParsed.clear();
    // Each style becomes a criteria column, its regex, and a target column, where -1 means every
    // column. A style whose criteria field is unknown is dropped.
    for (const TGridDynamicStyle& s : FStyles) {
        TStyle parsed{FProvider->FieldIndex(s.CriteriaField), s.Match,
                      s.TargetField.isEmpty() ? -1 : FProvider->FieldIndex(s.TargetField), {}, {}, {}};
        if (parsed.Criteria < 0)
            continue;
        // Styles read like "foreground=#RRGGBB;IconIndex=3". Names are case-insensitive, other
        // names are ignored, and an unreadable icon number gives 0.
        for (const QString& item : s.Styles.split(u';', Qt::SkipEmptyParts)) {
            const QString name = item.section(u'=', 0, 0).trimmed();
            const QString value = item.section(u'=', 1).trimmed();
            if (name.compare(QStringLiteral("foreground"), Qt::CaseInsensitive) == 0)
                parsed.Foreground = ParseColor(value);
            else if (name.compare(QStringLiteral("IconIndex"), Qt::CaseInsensitive) == 0)
                parsed.IconIndex = value.toInt();
        }
        FParsed.push_back(std::move(parsed));
    }
    // Moving the generation makes StyleMatches forget every remembered match.
    ++FGeneration;
    // Only colours and icons change: views repaint, groups and filters stay as they are.
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {TGridRole::Foreground, TGridRole::IconIndex});
}

QVariant TGridDataModel::StyleValue(int ARow, int AColumn, int ARole) const
{
    // Later styles win over earlier ones, as they are applied in order.
    QVariant result;
    // A style with no value for the asked role is skipped before its criteria are tested. For
    // example, if two styles both match and both set a foreground, the second one's colour is
    // returned.
    for (const TStyle& s : FParsed) {
        if (s.Target >= 0 && s.Target != AColumn)
            continue;
        const QVariant& v = ARole == TGridRole::Foreground ? s.Foreground : s.IconIndex;
        if (!v.isValid())
            continue;
        if (StyleMatches(s, ARow))
            result = v;
    }
    return result;
}

bool TGridDataModel::StyleMatches(const TStyle& AStyle, int ARow) const
{
    // The caches are cleared lazily, on the first match after the generation moves; Matched is
    // mutable, so this works from const reads.
    if (FMatchedGeneration != FGeneration) {
        for (const TStyle& s : FParsed)
            s.Matched.clear();
        FMatchedGeneration = FGeneration;
    }
    // Criteria are written against the stored value, as the filters are.
    const auto matches = [&] { return AStyle.Match.match(FProvider->Value(ARow, AStyle.Criteria).toString()).hasMatch(); };
    // Rows whose values share a key share one regex result per style. A value with no key is
    // matched anew each time.
    const std::optional<qint64> key = FProvider->ValueKey(ARow, AStyle.Criteria);
    if (!key)
        return matches();
    // The entry is added first and filled by the match only when it is new.
    const auto [at, added] = AStyle.Matched.try_emplace(*key, false);
    if (added)
        at->second = matches();
    return at->second;
}

void TGridDataModel::Reload()
{
    beginResetModel();
    // The generation moves inside the reset, so views reading after it see no stale matches.
    ++FGeneration;
    endResetModel();
}

void TGridDataModel::Refresh()
{
    // Announces every cell with no role list, meaning all roles.
    ++FGeneration;
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

bool TGridDataModel::SetCell(int ARow, const QString& AField, const QVariant& AValue)
{
    const int col = FProvider->FieldIndex(AField);
    // A refused value leaves the generation and views untouched; TGridCells refuses a negative
    // column, as for an unknown field.
    if (!FProvider->SetValue(ARow, col, AValue))
        return false;
    ++FGeneration;
    // The whole row is announced, since styles keyed on this field may colour any of its columns.
    Q_EMIT dataChanged(index(ARow, 0), index(ARow, columnCount() - 1));
    return true;
}

QVariant TGridDataModel::Cell(int ARow, const QString& AField) const
{
    // Returns the stored value, not the display text.
    return FProvider->Value(ARow, FProvider->FieldIndex(AField));
}

// ---------------------------------------------------------------------------------------------

TGridFilterProxy::TGridFilterProxy(QObject* AParent) : QSortFilterProxyModel(AParent)
{
    setSortRole(TGridRole::Sort);
    // With dynamic filtering off, a data change does not re-run filtering or sorting; rows are
    // re-filtered only through Refilter or a source reset.
    setDynamicSortFilter(false);
}

void TGridFilterProxy::SetFilters(std::vector<TGridFilter> AFilters)
{
    FFilters = std::move(AFilters);
    Refilter();
}

void TGridFilterProxy::SetFilterActive(const QString& AField, int AIndex, bool AActive)
{
    // AIndex counts only the filters of AField. With filters A, B, A, the call for field A and
    // index 1 reaches the third entry. No match, or an unchanged state, does nothing.
    int n = 0;
    for (TGridFilter& f : FFilters)
        if (f.Field == AField && n++ == AIndex) {
            if (f.Active != AActive) {
                f.Active = AActive;
                Refilter();
            }
            return;
        }
}

void TGridFilterProxy::ClearFilters()
{
    // Filters are deactivated but kept, so they can be switched on again by index.
    for (TGridFilter& f : FFilters)
        f.Active = false;
    Refilter();
}

void TGridFilterProxy::Refilter()
{
    FActiveFields.clear();
    // Active filters are grouped by field in the order each field first appears. Column stays -1
    // until filterAcceptsRow resolves it against the source, and the stored pointers point into
    // FFilters, which this rebuilds after every change.
    for (const TGridFilter& f : FFilters) {
        if (!f.Active)
            continue;
        auto field = std::find_if(FActiveFields.begin(), FActiveFields.end(), [&](const TActiveField& a) { return a.Field == f.Field; });
        if (field == FActiveFields.end())
            field = FActiveFields.insert(FActiveFields.end(), {f.Field, -1, {}});
        field->Filters.push_back(&f);
    }
    // One match cache per active field. A null model forces filterAcceptsRow to resolve columns
    // again.
    FMatched.assign(FActiveFields.size(), {});
    FMatchedModel = nullptr;
    // One layout change for the whole filter instead of a removal or insertion per run of rows:
    // models stacked on this one then re-map once.
    invalidate();
}

bool TGridFilterProxy::Accepts(const IGridDataProvider& AProvider, int ASourceRow, size_t AField) const
{
    const TActiveField& field = FActiveFields[AField];
    const auto matches = [&] {
        // Criteria are written against the stored value ("Value = '16'" on an integer cell).
        const QString value = AProvider.Value(ASourceRow, field.Column).toString();
        return std::any_of(field.Filters.begin(), field.Filters.end(), [&](const TGridFilter* f) { return f->Match.match(value).hasMatch(); });
    };
    // Rows whose values share a key are tested once per field, and the result is remembered until
    // the generation moves. A value without a key is matched anew each time.
    const std::optional<qint64> key = AProvider.ValueKey(ASourceRow, field.Column);
    if (!key)
        return matches();
    auto& known = FMatched[AField];
    const auto at = known.find(*key);
    if (at != known.end())
        return at->second;
    const bool result = matches();
    known.emplace(*key, result);
    return result;
}

bool TGridFilterProxy::filterAcceptsRow(int ASourceRow, const QModelIndex& ASourceParent) const
{
    Q_UNUSED(ASourceParent);
    // Without active filters, or over any model that is not a TGridDataModel, every row passes.
    if (FActiveFields.empty())
        return true;
    const auto* source = qobject_cast<const TGridDataModel*>(sourceModel());
    if (!source)
        return true;
    // Matches remembered for other cells are forgotten once the cells change.
    if (FMatchedModel != source || FMatchedGeneration != source->Generation()) {
        // Columns are resolved by field name against the current provider. A field it does not
        // know gets a negative column and restricts nothing below.
        for (const TActiveField& f : FActiveFields)
            f.Column = source->Provider().FieldIndex(f.Field);
        FMatched.assign(FActiveFields.size(), {});
        FMatchedModel = source;
        FMatchedGeneration = source->Generation();
    }
    const IGridDataProvider& p = source->Provider();
    // Fields are and-ed, the active filters of one field or-ed.
    for (size_t i = 0; i < FActiveFields.size(); ++i)
        if (FActiveFields[i].Column >= 0 && !Accepts(p, ASourceRow, i))
            return false;
    return true;
}

// ---------------------------------------------------------------------------------------------

TGridGroupModel::TGridGroupModel(QObject* AParent) : QAbstractItemModel(AParent) {}

void TGridGroupModel::setSourceModel(QAbstractItemModel* ASource)
{
    // A reset already begun by BeginSourceChange is not begun twice; the reset is always ended
    // below.
    if (!FChanging)
        beginResetModel();
    for (const auto& c : FConnections)
        disconnect(c);
    FConnections.clear();
    FSource = ASource;
    FStraight = nullptr;
    if (FSource) {
        // Every structural change of the source is wrapped in one reset of this model and a
        // rebuild. Data changes are handled more finely in SourceDataChanged, and header changes
        // are passed straight on.
        const auto begin = [this] { BeginSourceChange(); };
        const auto end = [this] { EndSourceChange(); };
        FConnections.push_back(connect(FSource, &QAbstractItemModel::modelAboutToBeReset, this, begin));
        FConnections.push_back(connect(FSource, &QAbstractItemModel::modelReset, this, end));
        FConnections.push_back(connect(FSource, &QAbstractItemModel::layoutAboutToBeChanged, this, begin));
        FConnections.push_back(connect(FSource, &QAbstractItemModel::layoutChanged, this, end));
        FConnections.push_back(connect(FSource, &QAbstractItemModel::rowsAboutToBeInserted, this, begin));
        FConnections.push_back(connect(FSource, &QAbstractItemModel::rowsInserted, this, end));
        FConnections.push_back(connect(FSource, &QAbstractItemModel::rowsAboutToBeRemoved, this, begin));
        FConnections.push_back(connect(FSource, &QAbstractItemModel::rowsRemoved, this, end));
        FConnections.push_back(connect(FSource, &QAbstractItemModel::rowsAboutToBeMoved, this, begin));
        FConnections.push_back(connect(FSource, &QAbstractItemModel::rowsMoved, this, end));
        FConnections.push_back(connect(FSource, &QAbstractItemModel::dataChanged, this, &TGridGroupModel::SourceDataChanged));
        FConnections.push_back(connect(FSource, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged));
    }
    Rebuild();
    FChanging = false;
    endResetModel();
}

void TGridGroupModel::SetGroupColumn(int AColumn)
{
    // The same column leaves everything as it is; any other column rebuilds the groups under a
    // reset.
    if (AColumn == FGroupColumn)
        return;
    BeginSourceChange();
    FGroupColumn = AColumn;
    EndSourceChange();
}

void TGridGroupModel::sort(int AColumn, Qt::SortOrder AOrder)
{
    // Every call rebuilds, even when the column and order are unchanged.
    BeginSourceChange();
    FSortColumn = AColumn;
    FSortOrder = AOrder;
    EndSourceChange();
}

void TGridGroupModel::BeginSourceChange()
{
    // The reset starts before the source changes, so no view reads rows that are gone.
    if (FChanging)
        return;
    FChanging = true;
    beginResetModel();
}

void TGridGroupModel::EndSourceChange()
{
    // A bare end, as from SetGroupColumn or dataChanged, still gets a begun reset to end.
    if (!FChanging)
        BeginSourceChange();   // a source that announced nothing
    // While an update holds (FHold above zero), the reset stays open for EndUpdate to close.
    if (FHold > 0)
        return;   // built once, when the update ends
    Rebuild();
    FChanging = false;
    endResetModel();
}

void TGridGroupModel::EndUpdate()
{
    // Only the last of nested updates rebuilds, and only if a change is pending. For example, with
    // two held updates, the first EndUpdate brings FHold from 2 to 1 and returns, and the second
    // brings it to 0 and rebuilds once. An unmatched call does nothing.
    if (FHold == 0 || --FHold > 0 || !FChanging)
        return;
    EndSourceChange();
}

namespace {

// The grid data model under ASource, and for each row of ASource the data row behind it (left
// empty when they are the same rows in the same order).
const TGridDataModel* DataRowsOf(const QAbstractItemModel* ASource, std::vector<int>& ARows)
{
    // A data model's rows are its own, so ARows stays empty.
    if (const auto* data = qobject_cast<const TGridDataModel*>(ASource))
        return data;
    const auto* proxy = qobject_cast<const QSortFilterProxyModel*>(ASource);
    const auto* data = proxy ? qobject_cast<const TGridDataModel*>(proxy->sourceModel()) : nullptr;
    if (!data)
        return nullptr;
    const int n = proxy->rowCount();
    const auto* grid = qobject_cast<const TGridFilterProxy*>(proxy);
    // A grid filter reported as passing all rows, with the full count, maps each row to itself, so
    // no table is built.
    if (grid && grid->PassesAll() && n == data->rowCount())
        return data;
    ARows.resize(static_cast<size_t>(n));
    // For any other proxy, each shown row is mapped to its data row through column 0.
    for (int r = 0; r < n; ++r)
        ARows[static_cast<size_t>(r)] = proxy->mapToSource(proxy->index(r, 0)).row();
    return data;
}

// The sort keys of a source's rows in one column: plain numbers when the provider underneath has
// them for every row, else the source's sort values.
class TRowKeys
{
public:
    TRowKeys(const QAbstractItemModel& ASource, const std::vector<int>& ADataRows, const IGridDataProvider* AProvider, int AColumn)
    {
        const auto n = static_cast<size_t>(ASource.rowCount());
        if (AProvider) {
            FPlain.reserve(n);
            for (size_t r = 0; r < n; ++r) {
                // Plain keys are used only if every row has one. For example, if one row in a
                // thousand has none, all rows fall back to the sort values.
                const std::optional<double> key = AProvider->PlainSortKey(ADataRows.empty() ? static_cast<int>(r) : ADataRows[r], AColumn);
                if (!key)
                    break;
                FPlain.push_back(*key);
            }
            FIsPlain = FPlain.size() == n;
            if (FIsPlain)
                return;
            FPlain.clear();
        }
        FAny.reserve(n);
        for (size_t r = 0; r < n; ++r)
            FAny.push_back(ASource.index(static_cast<int>(r), AColumn).data(TGridRole::Sort));
    }

    bool Less(int A, int B) const
    {
        const auto a = static_cast<size_t>(A), b = static_cast<size_t>(B);
        // Sort values that do not compare as ordered are neither less nor the same, so such rows
        // neither move past each other nor join a group.
        return FIsPlain ? FPlain[a] < FPlain[b] : QVariant::compare(FAny[a], FAny[b]) == QPartialOrdering::Less;
    }
    bool Same(int A, int B) const
    {
        const auto a = static_cast<size_t>(A), b = static_cast<size_t>(B);
        return FIsPlain ? FPlain[a] == FPlain[b] : QVariant::compare(FAny[a], FAny[b]) == QPartialOrdering::Equivalent;
    }

private:
    bool FIsPlain = false;
    std::vector<double> FPlain;
    std::vector<QVariant> FAny;
};

// Orders AOrder by the keys, ties keeping their order; rows already in order are left alone.
void Arrange(std::vector<int>& AOrder, const TRowKeys& AKeys, bool ADescending)
{
    // Descending swaps the arguments rather than reversing the result, so rows with equal keys
    // keep their earlier order either way.
    const auto before = [&](int a, int b) { return ADescending ? AKeys.Less(b, a) : AKeys.Less(a, b); };
    // Rows already in order skip the sort.
    if (!std::is_sorted(AOrder.begin(), AOrder.end(), before))
        std::stable_sort(AOrder.begin(), AOrder.end(), before);
}

} // namespace

void TGridGroupModel::Rebuild()
{
    ++FRebuilds;
    FGroups.clear();
    FOrder.clear();
    FPlace.clear();
    FStraight = nullptr;
    // The rows can be read straight from the data model only when the filter passes every row, so
    // the filter's rows and the data rows are the same.
    if (const auto* filter = qobject_cast<const TGridFilterProxy*>(FSource); filter && filter->PassesAll())
        FStraight = qobject_cast<const TGridDataModel*>(filter->sourceModel());
    const QAbstractItemModel* rows = Rows();
    // Kept here: the view asks for it with every index it makes.
    FColumns = rows ? rows->columnCount() : 0;
    // A sort column outside the current columns is ignored.
    const bool sorted = FSortColumn >= 0 && rows && FSortColumn < FColumns;
    // With neither grouping nor sorting, FOrder and FPlace stay empty, and index and FromSourceRow
    // map rows one to one.
    if (!rows || (!Grouped() && !sorted))
        return;   // the source's rows as they are
    const int n = rows->rowCount();
    std::vector<int> dataRows;
    const TGridDataModel* data = DataRowsOf(rows, dataRows);
    const IGridDataProvider* provider = data ? &data->Provider() : nullptr;
    // When rows can be grouped where they stand, FOrder and FPlace stay empty and FGroups holds
    // source rows.
    if (Grouped() && GroupInPlace(provider, dataRows, n))
        return;
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    // Sorted by the sort column first; the stable grouping below keeps that order within a group.
    if (sorted)
        Arrange(order, TRowKeys(*rows, dataRows, provider, FSortColumn), FSortOrder == Qt::DescendingOrder);
    // Every source row gets its place as (group, position); -1 marks one not yet placed.
    FPlace.assign(static_cast<size_t>(n), {-1, -1});
    if (!Grouped()) {
        // Ungrouped, the place's second value is the row's shown position in sorted order.
        for (int i = 0; i < n; ++i)
            FPlace[static_cast<size_t>(order[static_cast<size_t>(i)])] = {-1, i};
        FOrder = std::move(order);
        return;
    }
    // Groups keep the order of their keys; descending while the group field is sorted so.
    const TRowKeys keys(*rows, dataRows, provider, FGroupColumn);
    Arrange(order, keys, FSortColumn == FGroupColumn && FSortOrder == Qt::DescendingOrder);
    // Each group a run of the ordered rows, with no list of its own.
    for (int i = 0; i < n; ++i) {
        const int row = order[static_cast<size_t>(i)];
        // Each row is compared with the first row of the current group. For example, keys 1, 1, 2
        // in order give groups {0, 2} and {2, 1}, and places (0, 0), (0, 1) and (1, 0).
        if (FGroups.empty() || !keys.Same(order[static_cast<size_t>(FGroups.back().First)], row))
            FGroups.push_back({i, 0});
        FPlace[static_cast<size_t>(row)] = {static_cast<int>(FGroups.size()) - 1, FGroups.back().Count++};
    }
    FOrder = std::move(order);
}

// Rows already in the order of their groups (readings by date, grouped by day) are grouped where
// they stand: each group a run of source rows, with no order, place or key kept for every row.
bool TGridGroupModel::GroupInPlace(const IGridDataProvider* AProvider, const std::vector<int>& ADataRows, int ACount)
{
    // Only no sort, or an ascending sort on the group column, leaves the source order usable as it
    // is.
    const bool sortedAsGrouped = FSortColumn < 0 || (FSortColumn == FGroupColumn && FSortOrder == Qt::AscendingOrder);
    if (!AProvider || !sortedAsGrouped)
        return false;
    std::vector<TGroup> groups;
    double last = 0;
    for (int r = 0; r < ACount; ++r) {
        const std::optional<double> key = AProvider->PlainSortKey(ADataRows.empty() ? r : ADataRows[static_cast<size_t>(r)], FGroupColumn);
        // Any row without a plain key, a NaN key, or a key lower than the row before it falls back
        // to the full build. For example, keys 5, 5, 7 give groups {0, 2} and {2, 1}, whose First
        // values are source rows.
        if (!key || std::isnan(*key) || (r > 0 && *key < last))
            return false;
        if (r == 0 || *key != last)
            groups.push_back({r, 0});
        ++groups.back().Count;
        last = *key;
    }
    FGroups = std::move(groups);
    FOrder.clear();
    FPlace.clear();
    return true;
}

QModelIndex TGridGroupModel::index(int ARow, int AColumn, const QModelIndex& AParent) const
{
    if (!FSource || ARow < 0 || AColumn < 0 || AColumn >= columnCount())
        return QModelIndex();
    if (!Grouped())
        return !AParent.isValid() && ARow < Rows()->rowCount() ? createIndex(ARow, AColumn, quintptr(0)) : QModelIndex();
    if (!AParent.isValid())
        return ARow < static_cast<int>(FGroups.size()) ? createIndex(ARow, AColumn, quintptr(0)) : QModelIndex();
    if (AParent.internalId() != 0 || AParent.row() >= static_cast<int>(FGroups.size()))
        return QModelIndex();
    if (ARow >= FGroups[static_cast<size_t>(AParent.row())].Count)
        return QModelIndex();
    return createIndex(ARow, AColumn, quintptr(AParent.row() + 1));
}

QModelIndex TGridGroupModel::parent(const QModelIndex& AChild) const
{
    if (!AChild.isValid() || !Grouped() || AChild.internalId() == 0)
        return QModelIndex();
    // The parent is the group row that the child's id names.
    return createIndex(static_cast<int>(AChild.internalId() - 1), 0, quintptr(0));
}

int TGridGroupModel::rowCount(const QModelIndex& AParent) const
{
    if (!FSource)
        return 0;
    if (!Grouped())
        return AParent.isValid() ? 0 : Rows()->rowCount();
    if (!AParent.isValid())
        return static_cast<int>(FGroups.size());
    // Only column 0 of a group row has children.
    if (AParent.internalId() != 0 || AParent.column() != 0 || AParent.row() >= static_cast<int>(FGroups.size()))
        return 0;
    return FGroups[static_cast<size_t>(AParent.row())].Count;
}

int TGridGroupModel::columnCount(const QModelIndex&) const { return FColumns; }

QVariant TGridGroupModel::data(const QModelIndex& AIndex, int ARole) const
{
    if (!AIndex.isValid())
        return QVariant();
    if (IsGroup(AIndex)) {
        const TGroup& g = FGroups[static_cast<size_t>(AIndex.row())];
        // DataRow -1 marks a group header, which has no data row behind it.
        if (ARole == TGridRole::DataRow)
            return -1;
        if (ARole == TGridRole::GroupRowCount)
            return g.Count;
        // A group sorts by the sort value of its position-0 row in the group column.
        if (ARole == TGridRole::Sort && AIndex.column() == FGroupColumn)
            return Rows()->index(GroupRow(g, 0), FGroupColumn).data(TGridRole::Sort);
        // The caption is shown only in the caption column. For example, a format of
        // "${groupValue}: ${rowCount}" with group value "A" and 4 rows gives "A: 4".
        if (ARole != Qt::DisplayRole || AIndex.column() != FCaptionColumn)
            return QVariant();
        QString text = FGroupFormat;
        text.replace(QStringLiteral("${groupValue}"), Rows()->index(GroupRow(g, 0), FGroupColumn).data().toString());
        text.replace(QStringLiteral("${rowCount}"), QString::number(g.Count));
        return text;
    }
    // A child or flat row reads the cell behind it; a cell that maps to nothing gives no value.
    return RowsIndex(Rows(), AIndex).data(ARole);
}

void TGridGroupModel::multiData(const QModelIndex& AIndex, QModelRoleDataSpan ASpan) const
{
    // Group rows go through the base class, which asks data for each role.
    if (!AIndex.isValid() || IsGroup(AIndex))
        return QAbstractItemModel::multiData(AIndex, ASpan);
    if (const QModelIndex cell = RowsIndex(Rows(), AIndex); cell.isValid())
        cell.model()->multiData(cell, ASpan);
    else
        for (QModelRoleData& data : ASpan)
            data.clearData();
}

QVariant TGridGroupModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    // A filter drops rows only: the captions are its source's.
    const QAbstractItemModel* from = AOrientation == Qt::Horizontal ? Rows() : FSource;
    return from ? from->headerData(ASection, AOrientation, ARole) : QVariant();
}

Qt::ItemFlags TGridGroupModel::flags(const QModelIndex& AIndex) const
{
    if (!AIndex.isValid())
        return Qt::NoItemFlags;
    // Group rows can be neither selected nor marked as leaves; only data rows are selectable.
    return IsGroup(AIndex) ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QModelIndex TGridGroupModel::mapToSource(const QModelIndex& AIndex) const { return RowsIndex(FSource, AIndex); }

// The cell of ARows (the source, or the rows read straight) behind a shown cell.
QModelIndex TGridGroupModel::RowsIndex(const QAbstractItemModel* ARows, const QModelIndex& AIndex) const
{
    if (!AIndex.isValid() || !ARows)
        return QModelIndex();
    // Ungrouped, the shown row is translated through TopSourceRow, which takes account of any sort
    // order.
    if (!Grouped())
        return AIndex.row() < ARows->rowCount() ? ARows->index(TopSourceRow(AIndex.row()), AIndex.column()) : QModelIndex();
    // A group header has no cell behind it.
    if (AIndex.internalId() == 0)
        return QModelIndex();
    const auto g = static_cast<size_t>(AIndex.internalId() - 1);
    if (g >= FGroups.size() || AIndex.row() >= FGroups[g].Count)
        return QModelIndex();
    return ARows->index(GroupRow(FGroups[g], AIndex.row()), AIndex.column());
}

QModelIndex TGridGroupModel::mapFromSource(const QModelIndex& ASource) const
{
    return ASource.isValid() && FSource ? FromSourceRow(ASource.row(), ASource.column()) : QModelIndex();
}

QModelIndex TGridGroupModel::MapFromDataRow(int ADataRow, int AColumn) const
{
    if (!FSource || ADataRow < 0)
        return QModelIndex();
    // When this model's source rows are the data rows themselves, the data row is already a source
    // row; otherwise the row is mapped up through the proxy and then through this model.
    if (FStraight || qobject_cast<const TGridDataModel*>(FSource))
        return FromSourceRow(ADataRow, AColumn);
    const auto* proxy = qobject_cast<const QAbstractProxyModel*>(FSource);
    if (!proxy || !proxy->sourceModel())
        return QModelIndex();
    return mapFromSource(proxy->mapFromSource(proxy->sourceModel()->index(ADataRow, AColumn)));
}

QModelIndex TGridGroupModel::FromSourceRow(int ARow, int AColumn) const
{
    if (!Grouped() && FPlace.empty())
        return index(ARow, AColumn);
    if (Grouped() && FOrder.empty()) {
        // Grouped in place: the group is the last one starting at or before the row.
        const auto next = std::upper_bound(FGroups.begin(), FGroups.end(), ARow,
            [](int ARowAt, const TGroup& AGroup) { return ARowAt < AGroup.First; });
        if (next == FGroups.begin())
            return QModelIndex();
        const TGroup& g = *std::prev(next);
        const int p = ARow - g.First;
        return p < g.Count ? createIndex(p, AColumn, quintptr(std::distance(FGroups.begin(), next))) : QModelIndex();
    }
    // A row beyond the places has no shown cell.
    if (ARow >= static_cast<int>(FPlace.size()))
        return QModelIndex();
    if (!Grouped())
        return index(FPlace[static_cast<size_t>(ARow)].second, AColumn);
    const auto [g, p] = FPlace[static_cast<size_t>(ARow)];
    // A row left unplaced maps to no shown cell.
    if (g < 0)
        return QModelIndex();
    return createIndex(p, AColumn, quintptr(g + 1));
}

void TGridGroupModel::SourceDataChanged(const QModelIndex& ATopLeft, const QModelIndex& ABottomRight, const QList<int>& ARoles)
{
    if (FHold > 0) {
        // Inside an update, the change is folded into the reset that EndUpdate ends.
        BeginSourceChange();   // the reset at the end of the update shows it
        return;
    }
    // While a reset is open, the rebuild at its end shows the change.
    if (FChanging)
        return;
    if (!Grouped()) {
        // Sorted rows lie anywhere: the whole range of columns is announced.
        if (FOrder.empty())
            Q_EMIT dataChanged(index(ATopLeft.row(), ATopLeft.column()), index(ABottomRight.row(), ABottomRight.column()), ARoles);
        else if (rowCount() > 0)
            Q_EMIT dataChanged(index(0, ATopLeft.column()), index(rowCount() - 1, ABottomRight.column()), ARoles);
        return;
    }
    // An empty role list means every role, so it may change the group keys as well.
    if (ATopLeft.column() <= FGroupColumn && FGroupColumn <= ABottomRight.column() &&
        (ARoles.isEmpty() || ARoles.contains(TGridRole::Sort) || ARoles.contains(Qt::DisplayRole))) {
        // Group keys or captions may have changed.
        BeginSourceChange();
        EndSourceChange();
        return;
    }
    // Other changes are announced group by group for the changed columns, since the child rows
    // they touch are not tracked.
    for (size_t g = 0; g < FGroups.size(); ++g) {
        const QModelIndex parent = createIndex(static_cast<int>(g), 0, quintptr(0));
        Q_EMIT dataChanged(index(0, ATopLeft.column(), parent),
                           index(FGroups[g].Count - 1, ABottomRight.column(), parent), ARoles);
    }
}

// ---------------------------------------------------------------------------------------------

int GridSearch(const QAbstractItemModel& AModel, const QList<int>& AColumns, const QVariantList& AValues, int AStart)
{
    const int n = AModel.rowCount();
    const auto matches = [&](int row) {
        // Each column is paired with the value at the same position, and any extra entries in the
        // longer list are ignored. A match needs every paired column's display text to contain its
        // value, case-sensitively, and an empty column list matches nothing.
        for (int i = 0; i < AColumns.size() && i < AValues.size(); ++i)
            if (!AModel.index(row, AColumns[i]).data().toString().contains(AValues[i].toString(), Qt::CaseSensitive))
                return false;
        return !AColumns.isEmpty();
    };
    // The search runs from AStart to the end and then wraps around to the start. For example, with
    // a start of 5 and 10 rows, rows 5 to 9 are checked, then rows 0 to 4. A negative start begins
    // at row 0, and -1 means no row matched.
    const int start = std::max(0, AStart);
    for (int r = start; r < n; ++r)
        if (matches(r))
            return r;
    if (start > 0)
        for (int r = 0; r < std::min(start, n); ++r)
            if (matches(r))
                return r;
    return -1;
}

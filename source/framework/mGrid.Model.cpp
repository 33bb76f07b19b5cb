#include "framework/mGrid.Model.h"

#include <algorithm>

bool IGridDataProvider::SetValue(int, int, const QVariant&) { return false; }

QVariant TGridCells::Value(int ARow, int AField) const
{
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
    row.resize(static_cast<size_t>(FFields.size()));
    row[static_cast<size_t>(AField)] = AValue;
    return true;
}

void TGridCells::SetRowCount(int ACount) { FRows.resize(static_cast<size_t>(std::max(0, ACount))); }

// ---------------------------------------------------------------------------------------------

TGridDataModel::TGridDataModel(std::shared_ptr<IGridDataProvider> AProvider, QObject* AParent)
    : QAbstractTableModel(AParent), FProvider(std::move(AProvider)), FCaptions(FProvider->FieldNames())
{
}

int TGridDataModel::rowCount(const QModelIndex& AParent) const { return AParent.isValid() ? 0 : FProvider->RowCount(); }
int TGridDataModel::columnCount(const QModelIndex& AParent) const { return AParent.isValid() ? 0 : static_cast<int>(FCaptions.size()); }

QVariant TGridDataModel::data(const QModelIndex& AIndex, int ARole) const
{
    if (!AIndex.isValid() || AIndex.row() >= FProvider->RowCount())
        return QVariant();
    const int row = AIndex.row(), col = AIndex.column();
    switch (ARole) {
    case Qt::DisplayRole: return FProvider->Text(row, col);
    case TGridRole::Value: return FProvider->Value(row, col);
    case TGridRole::Sort: return FProvider->SortValue(row, col);
    case TGridRole::DataRow: return row;
    case TGridRole::Foreground:
    case TGridRole::IconIndex: return StyleValue(row, col, ARole);
    default: return QVariant();
    }
}

QVariant TGridDataModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole || ASection < 0 || ASection >= FCaptions.size())
        return QVariant();
    return FCaptions[ASection];
}

void TGridDataModel::SetCaption(const QString& AField, const QString& ACaption)
{
    const int col = FProvider->FieldIndex(AField);
    if (col < 0 || col >= FCaptions.size() || FCaptions[col] == ACaption)
        return;
    FCaptions[col] = ACaption;
    Q_EMIT headerDataChanged(Qt::Horizontal, col, col);
}

namespace {
// "#AARRGGBB" or "#RRGGBB"; an unreadable colour gives no value.
QVariant ParseColor(const QString& AText)
{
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
    for (const TGridDynamicStyle& s : FStyles) {
        TStyle parsed{FProvider->FieldIndex(s.CriteriaField), s.Match,
                      s.TargetField.isEmpty() ? -1 : FProvider->FieldIndex(s.TargetField), {}, {}};
        if (parsed.Criteria < 0)
            continue;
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
    Refresh();
}

QVariant TGridDataModel::StyleValue(int ARow, int AColumn, int ARole) const
{
    // Later styles win over earlier ones, as they are applied in order.
    QVariant result;
    for (const TStyle& s : FParsed) {
        if (s.Target >= 0 && s.Target != AColumn)
            continue;
        const QVariant& v = ARole == TGridRole::Foreground ? s.Foreground : s.IconIndex;
        if (!v.isValid())
            continue;
        // Criteria are written against the stored value, as the filters are.
        if (s.Match.match(FProvider->Value(ARow, s.Criteria).toString()).hasMatch())
            result = v;
    }
    return result;
}

void TGridDataModel::Reload()
{
    beginResetModel();
    endResetModel();
}

void TGridDataModel::Refresh()
{
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

bool TGridDataModel::SetCell(int ARow, const QString& AField, const QVariant& AValue)
{
    const int col = FProvider->FieldIndex(AField);
    if (!FProvider->SetValue(ARow, col, AValue))
        return false;
    Q_EMIT dataChanged(index(ARow, 0), index(ARow, columnCount() - 1));
    return true;
}

QVariant TGridDataModel::Cell(int ARow, const QString& AField) const
{
    return FProvider->Value(ARow, FProvider->FieldIndex(AField));
}

// ---------------------------------------------------------------------------------------------

TGridFilterProxy::TGridFilterProxy(QObject* AParent) : QSortFilterProxyModel(AParent)
{
    setSortRole(TGridRole::Sort);
    setDynamicSortFilter(false);
}

void TGridFilterProxy::SetFilters(std::vector<TGridFilter> AFilters)
{
    FFilters = std::move(AFilters);
    Refilter();
}

void TGridFilterProxy::SetFilterActive(const QString& AField, int AIndex, bool AActive)
{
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
    for (TGridFilter& f : FFilters)
        f.Active = false;
    Refilter();
}

void TGridFilterProxy::Refilter()
{
    // One layout change for the whole filter instead of a removal or insertion per run of rows:
    // models stacked on this one then re-map once.
    invalidate();
}

bool TGridFilterProxy::filterAcceptsRow(int ASourceRow, const QModelIndex& ASourceParent) const
{
    const auto* source = qobject_cast<const TGridDataModel*>(sourceModel());
    if (!source)
        return true;
    const IGridDataProvider& p = source->Provider();
    // Fields with an active filter, each accepting when one of its active filters matches.
    QStringList fields;
    for (const TGridFilter& f : FFilters)
        if (f.Active && !fields.contains(f.Field))
            fields << f.Field;
    for (const QString& field : fields) {
        const int col = p.FieldIndex(field);
        if (col < 0)
            continue;
        // Criteria are written against the stored value ("Value = '16'" on an integer cell).
        const QString value = p.Value(ASourceRow, col).toString();
        bool any = false;
        for (const TGridFilter& f : FFilters)
            if (f.Active && f.Field == field && f.Match.match(value).hasMatch()) {
                any = true;
                break;
            }
        if (!any)
            return false;
    }
    Q_UNUSED(ASourceParent);
    return true;
}

// ---------------------------------------------------------------------------------------------

TGridGroupModel::TGridGroupModel(QObject* AParent) : QAbstractItemModel(AParent) {}

void TGridGroupModel::setSourceModel(QAbstractItemModel* ASource)
{
    if (!FChanging)
        beginResetModel();
    for (const auto& c : FConnections)
        disconnect(c);
    FConnections.clear();
    FSource = ASource;
    if (FSource) {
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
    if (AColumn == FGroupColumn)
        return;
    beginResetModel();
    FGroupColumn = AColumn;
    Rebuild();
    endResetModel();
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
    if (!FChanging)
        BeginSourceChange();   // a source that announced nothing
    Rebuild();
    FChanging = false;
    endResetModel();
}

void TGridGroupModel::Rebuild()
{
    ++FRebuilds;
    FGroups.clear();
    FPlace.clear();
    if (!FSource || !Grouped())
        return;
    const int n = FSource->rowCount();
    FPlace.assign(static_cast<size_t>(n), {-1, -1});
    // Groups keep the order of their keys; descending when the source sorts the group field so.
    std::vector<std::pair<QVariant, int>> keys;
    keys.reserve(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r)
        keys.emplace_back(FSource->index(r, FGroupColumn).data(TGridRole::Sort), r);
    const bool descending = [&] {
        const auto* proxy = qobject_cast<const QSortFilterProxyModel*>(FSource);
        return proxy && proxy->sortColumn() == FGroupColumn && proxy->sortOrder() == Qt::DescendingOrder;
    }();
    std::stable_sort(keys.begin(), keys.end(), [descending](const auto& a, const auto& b) {
        const auto c = QVariant::compare(a.first, b.first);
        return descending ? c == QPartialOrdering::Greater : c == QPartialOrdering::Less;
    });
    for (const auto& [key, row] : keys) {
        if (FGroups.empty() || QVariant::compare(FGroups.back().Key, key) != QPartialOrdering::Equivalent)
            FGroups.push_back({key, {}});
        FGroups.back().Rows.push_back(row);
    }
    // Within a group the source's order holds.
    for (size_t g = 0; g < FGroups.size(); ++g) {
        auto& rows = FGroups[g].Rows;
        std::sort(rows.begin(), rows.end());
        for (size_t p = 0; p < rows.size(); ++p)
            FPlace[static_cast<size_t>(rows[p])] = {static_cast<int>(g), static_cast<int>(p)};
    }
}

QModelIndex TGridGroupModel::index(int ARow, int AColumn, const QModelIndex& AParent) const
{
    if (!FSource || ARow < 0 || AColumn < 0 || AColumn >= columnCount())
        return QModelIndex();
    if (!Grouped())
        return !AParent.isValid() && ARow < FSource->rowCount() ? createIndex(ARow, AColumn, quintptr(0)) : QModelIndex();
    if (!AParent.isValid())
        return ARow < static_cast<int>(FGroups.size()) ? createIndex(ARow, AColumn, quintptr(0)) : QModelIndex();
    if (AParent.internalId() != 0 || AParent.row() >= static_cast<int>(FGroups.size()))
        return QModelIndex();
    if (ARow >= static_cast<int>(FGroups[static_cast<size_t>(AParent.row())].Rows.size()))
        return QModelIndex();
    return createIndex(ARow, AColumn, quintptr(AParent.row() + 1));
}

QModelIndex TGridGroupModel::parent(const QModelIndex& AChild) const
{
    if (!AChild.isValid() || !Grouped() || AChild.internalId() == 0)
        return QModelIndex();
    return createIndex(static_cast<int>(AChild.internalId() - 1), 0, quintptr(0));
}

int TGridGroupModel::rowCount(const QModelIndex& AParent) const
{
    if (!FSource)
        return 0;
    if (!Grouped())
        return AParent.isValid() ? 0 : FSource->rowCount();
    if (!AParent.isValid())
        return static_cast<int>(FGroups.size());
    if (AParent.internalId() != 0 || AParent.column() != 0 || AParent.row() >= static_cast<int>(FGroups.size()))
        return 0;
    return static_cast<int>(FGroups[static_cast<size_t>(AParent.row())].Rows.size());
}

int TGridGroupModel::columnCount(const QModelIndex&) const { return FSource ? FSource->columnCount() : 0; }

QVariant TGridGroupModel::data(const QModelIndex& AIndex, int ARole) const
{
    if (!AIndex.isValid())
        return QVariant();
    if (IsGroup(AIndex)) {
        const TGroup& g = FGroups[static_cast<size_t>(AIndex.row())];
        if (ARole == TGridRole::DataRow)
            return -1;
        if (ARole == TGridRole::GroupRowCount)
            return static_cast<int>(g.Rows.size());
        if (ARole == TGridRole::Sort && AIndex.column() == FGroupColumn)
            return g.Key;
        if (ARole != Qt::DisplayRole || AIndex.column() != FCaptionColumn)
            return QVariant();
        QString text = FGroupFormat;
        text.replace(QStringLiteral("${groupValue}"), FSource->index(g.Rows.front(), FGroupColumn).data().toString());
        text.replace(QStringLiteral("${rowCount}"), QString::number(g.Rows.size()));
        return text;
    }
    return mapToSource(AIndex).data(ARole);
}

QVariant TGridGroupModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    return FSource ? FSource->headerData(ASection, AOrientation, ARole) : QVariant();
}

Qt::ItemFlags TGridGroupModel::flags(const QModelIndex& AIndex) const
{
    if (!AIndex.isValid())
        return Qt::NoItemFlags;
    return IsGroup(AIndex) ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void TGridGroupModel::sort(int AColumn, Qt::SortOrder AOrder)
{
    if (FSource)
        FSource->sort(AColumn, AOrder);   // the source's layout change rebuilds the groups
}

QModelIndex TGridGroupModel::mapToSource(const QModelIndex& AIndex) const
{
    if (!AIndex.isValid() || !FSource)
        return QModelIndex();
    if (!Grouped())
        return FSource->index(AIndex.row(), AIndex.column());
    if (AIndex.internalId() == 0)
        return QModelIndex();
    const auto g = static_cast<size_t>(AIndex.internalId() - 1);
    if (g >= FGroups.size() || AIndex.row() >= static_cast<int>(FGroups[g].Rows.size()))
        return QModelIndex();
    return FSource->index(FGroups[g].Rows[static_cast<size_t>(AIndex.row())], AIndex.column());
}

QModelIndex TGridGroupModel::mapFromSource(const QModelIndex& ASource) const
{
    if (!ASource.isValid() || !FSource)
        return QModelIndex();
    if (!Grouped())
        return index(ASource.row(), ASource.column());
    if (ASource.row() >= static_cast<int>(FPlace.size()))
        return QModelIndex();
    const auto [g, p] = FPlace[static_cast<size_t>(ASource.row())];
    if (g < 0)
        return QModelIndex();
    return createIndex(p, ASource.column(), quintptr(g + 1));
}

void TGridGroupModel::SourceDataChanged(const QModelIndex& ATopLeft, const QModelIndex& ABottomRight, const QList<int>& ARoles)
{
    if (!Grouped()) {
        Q_EMIT dataChanged(index(ATopLeft.row(), ATopLeft.column()), index(ABottomRight.row(), ABottomRight.column()), ARoles);
        return;
    }
    if (ATopLeft.column() <= FGroupColumn && FGroupColumn <= ABottomRight.column() &&
        (ARoles.isEmpty() || ARoles.contains(TGridRole::Sort) || ARoles.contains(Qt::DisplayRole))) {
        // Group keys or captions may have changed.
        BeginSourceChange();
        EndSourceChange();
        return;
    }
    for (size_t g = 0; g < FGroups.size(); ++g) {
        const QModelIndex parent = createIndex(static_cast<int>(g), 0, quintptr(0));
        Q_EMIT dataChanged(index(0, ATopLeft.column(), parent),
                           index(static_cast<int>(FGroups[g].Rows.size()) - 1, ABottomRight.column(), parent), ARoles);
    }
}

// ---------------------------------------------------------------------------------------------

int GridSearch(const QAbstractItemModel& AModel, const QList<int>& AColumns, const QVariantList& AValues, int AStart)
{
    const int n = AModel.rowCount();
    const auto matches = [&](int row) {
        for (int i = 0; i < AColumns.size() && i < AValues.size(); ++i)
            if (!AModel.index(row, AColumns[i]).data().toString().contains(AValues[i].toString(), Qt::CaseSensitive))
                return false;
        return !AColumns.isEmpty();
    };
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

/*
 * Helpers for Qt item views: painting a text over an empty grid, and a utility that reaches the
 * grid data model beneath any proxy or group models to read and write typed cells by data row and
 * field name. The same utility tracks the icon cell under the mouse by writing -1 or 0 into it,
 * runs find-next searches from the row after the last hit, and stretches one column into the width
 * the others leave. View rows map to data rows through the DataRow role, or are taken as they are
 * when it is absent.
 */
#include "view/mGrid.Util.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QTableView>
#include <QTreeView>

#include <cmath>

void PaintEmptyGridText(QAbstractItemView* AGrid, const QString& AText, const QColor& AColor, const QMargins& AMargins)
{
    // Nothing is painted while the model has rows or the text is empty; a view without a model
    // counts as empty.
    if ((AGrid->model() && AGrid->model()->rowCount() > 0) || AText.isEmpty())
        return;
    QPainter p(AGrid->viewport());
    p.setPen(AColor);
    p.drawText(AGrid->viewport()->rect().marginsRemoved(AMargins), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, AText);
}

namespace {

TGridDataModel* BottomModel(QAbstractItemModel* AModel)
{
    // Walks down through proxy and group models; a model of any other type ends the walk with no
    // data model.
    while (AModel) {
        if (auto* data = qobject_cast<TGridDataModel*>(AModel))
            return data;
        if (auto* proxy = qobject_cast<QAbstractProxyModel*>(AModel))
            AModel = proxy->sourceModel();
        else if (auto* group = qobject_cast<TGridGroupModel*>(AModel))
            AModel = group->sourceModel();
        else
            return nullptr;
    }
    return nullptr;
}

QHeaderView* HeaderOf(QAbstractItemView* AGrid)
{
    if (auto* t = qobject_cast<QTableView*>(AGrid))
        return t->horizontalHeader();
    if (auto* t = qobject_cast<QTreeView*>(AGrid))
        return t->header();
    return nullptr;
}

} // namespace

TSimpleGridUtil::TSimpleGridUtil(QAbstractItemView* AGrid) : FGrid(AGrid), FProvider(AGrid ? BottomModel(AGrid->model()) : nullptr)
{
    FActiveCell = ClearCellIndex();
}

QVariant TSimpleGridUtil::Cell(int ARow, const QString& AField) const
{
    return FProvider ? FProvider->Cell(ARow, AField) : QVariant();
}

void TSimpleGridUtil::SetB(int ARow, const QString& AField, bool AValue)
{
    // Writes only when the cell has no value yet or holds a different one, so an equal value never
    // reaches the provider.
    if (FProvider && (!Cell(ARow, AField).isValid() || GetB(ARow, AField) != AValue))
        FProvider->SetCell(ARow, AField, AValue);
}

void TSimpleGridUtil::SetD(int ARow, const QString& AField, TDateTime AValue)
{
    // Date-times within a millisecond are the same.
    if (FProvider && (!Cell(ARow, AField).isValid() || std::abs(GetD(ARow, AField) - AValue) * 86400000.0 >= 1.0))
        FProvider->SetCell(ARow, AField, AValue);
}

void TSimpleGridUtil::SetI(int ARow, const QString& AField, int AValue)
{
    if (FProvider && (!Cell(ARow, AField).isValid() || GetI(ARow, AField) != AValue))
        FProvider->SetCell(ARow, AField, AValue);
}

void TSimpleGridUtil::SetS(int ARow, const QString& AField, const QString& AValue)
{
    if (FProvider && (!Cell(ARow, AField).isValid() || GetS(ARow, AField) != AValue))
        FProvider->SetCell(ARow, AField, AValue);
}

void TSimpleGridUtil::ActveCellClear() { FActiveCell = ClearCellIndex(); }

void TSimpleGridUtil::ActveCellClearBy(int ARow)
{
    // The active cell is cleared only when it lies on data row ARow.
    if (CellIndexValid(FActiveCell) && DataRowOf(FActiveCell) == ARow)
        ActveCellClear();
}

void TSimpleGridUtil::IconFieldsAssign(std::initializer_list<QString> AFields)
{
    FIconFields.clear();
    // Duplicates are dropped, and each field keeps the place of its first occurrence.
    for (const QString& f : AFields)
        if (!FIconFields.contains(f))
            FIconFields << f;
}

int TSimpleGridUtil::DataRowOf(const TWTGridCellIndex& AIdx) const
{
    if (!FGrid || !FGrid->model() || AIdx.ItemIndex < 0)
        return -1;
    // The DataRow role of the item's first column maps a sorted or filtered view row to its data
    // row; without it the view row is used as it is.
    const QVariant row = FGrid->model()->index(AIdx.ItemIndex, 0).data(TGridRole::DataRow);
    return row.isValid() ? row.toInt() : AIdx.ItemIndex;
}

bool TSimpleGridUtil::IdxFormMouse(int X, int Y, TWTGridCellIndex& AIdx) const
{
    if (!FGrid || !GridHasCurrent(FGrid))
        return false;
    // Hovering counts only while the grid, its viewport or a widget inside the grid has focus.
    if (!FGrid->hasFocus() && !(FGrid->viewport() && FGrid->viewport()->hasFocus()) && !FGrid->isAncestorOf(QApplication::focusWidget()))
        return false;
    const QModelIndex at = FGrid->indexAt(QPoint(X, Y));
    // A child row, one with a valid parent, gets item -1 and so is never an icon cell.
    AIdx = {FGrid, at.isValid() && !at.parent().isValid() ? at.row() : -1, at.isValid() ? at.column() : -1};
    return CellIndexValid(AIdx) && FIconFields.contains(CellFieldName(AIdx));
}

void TSimpleGridUtil::MouseOver(int X, int Y)
{
    TWTGridCellIndex idx = FActiveCell;
    if (IdxFormMouse(X, Y, idx)) {
        // The cell being left goes back to -1 before the newly hovered one is set to 0.
        if (CellIndexValid(FActiveCell))
            SetI(DataRowOf(FActiveCell), CellFieldName(FActiveCell), -1);
        FActiveCell = idx;
        SetI(DataRowOf(FActiveCell), CellFieldName(FActiveCell), 0);
    } else if (CellIndexValid(FActiveCell)) {
        SetI(DataRowOf(FActiveCell), CellFieldName(FActiveCell), -1);
        ActveCellClear();
    }
}

bool TSimpleGridUtil::Search(const QStringList& AFields, const QVariantList& AValues)
{
    if (!FGrid || !FGrid->model() || !FProvider)
        return false;
    QList<int> columns;
    for (const QString& f : AFields)
        columns << FProvider->Provider().FieldIndex(f);
    // Each search starts one row after the last hit; a result of -1 makes the next one start at
    // row 0.
    FSearchIdx = GridSearch(*FGrid->model(), columns, AValues, FSearchIdx + 1);
    if (FSearchIdx < 0)
        return false;
    // Keeps the current column, or else takes the column shown first; max turns the -1 that
    // logicalIndex gives for a header without sections into column 0.
    const int column = FGrid->currentIndex().isValid() ? FGrid->currentIndex().column() : [&] {
        const QHeaderView* header = HeaderOf(FGrid);
        return header ? header->logicalIndex(0) : 0;
    }();
    const QModelIndex found = FGrid->model()->index(FSearchIdx, std::max(0, column));
    FGrid->setCurrentIndex(found);
    if (FGrid->selectionModel())
        FGrid->selectionModel()->select(found, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    FGrid->scrollTo(found);
    return true;
}

void TSimpleGridUtil::StrechColumn(int AColumn, int AMinWidth)
{
    QHeaderView* header = FGrid ? HeaderOf(FGrid) : nullptr;
    if (!header)
        return;
    // A 600-pixel grid with two other visible columns of 100 and 150, no vertical header and no
    // grouping reserves 30 + 250 = 280, so the column gets 320 unless AMinWidth is larger.
    int reserved = 30;
    if (auto* table = qobject_cast<QTableView*>(FGrid.data()); table && table->verticalHeader()->isVisible())
        reserved += 50;
    if (auto* groups = qobject_cast<TGridGroupModel*>(FGrid->model()); groups && groups->GroupColumn() >= 0)
        reserved += 20;
    for (int c = 0; c < header->count(); ++c)
        if (c != AColumn && !header->isSectionHidden(c))
            reserved += header->sectionSize(c);
    header->resizeSection(AColumn, std::max(AMinWidth, FGrid->width() - reserved));
}

bool GridHasCurrent(const QAbstractItemView* AGrid) { return AGrid && AGrid->currentIndex().isValid() && AGrid->currentIndex().row() >= 0; }

int GridCurrentDataRow(const QAbstractItemView* AGrid)
{
    if (!GridHasCurrent(AGrid))
        return -1;
    const QVariant row = AGrid->currentIndex().data(TGridRole::DataRow);
    return row.isValid() ? row.toInt() : AGrid->currentIndex().row();
}

TWTGridCellIndex ClearCellIndex() { return {}; }

bool CellIndexValid(const TWTGridCellIndex& AIdx) { return AIdx.ItemIndex >= 0 && AIdx.Column >= 0; }

QString CellFieldName(const TWTGridCellIndex& AIdx)
{
    if (!CellIndexValid(AIdx) || !AIdx.Grid || !AIdx.Grid->model())
        return QString();
    if (TGridDataModel* data = BottomModel(AIdx.Grid->model())) {
        const QStringList fields = data->Provider().FieldNames();
        // The view column is taken as the provider's field index; a column beyond the field list
        // has no name.
        return AIdx.Column < fields.size() ? fields[AIdx.Column] : QString();
    }
    return QString();
}

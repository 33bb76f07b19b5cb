#pragma once

#include "framework/mGrid.Model.h"
#include "platform/DateTime.h"

#include <QAbstractItemView>
#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <memory>

class TGridDataModel;

// Paints the grid's text for "no rows" over its viewport, when it has no rows and the text is set.
// Call after the view's own paintEvent.
void PaintEmptyGridText(QAbstractItemView* AGrid, const QString& AText, const QColor& AColor, const QMargins& AMargins);

// One cell of a grid view: the item (the view's top-level row, -1 for none) and the column.
struct TWTGridCellIndex
{
    QAbstractItemView* Grid = nullptr;
    int ItemIndex = -1;
    int Column = -1;
    bool operator==(const TWTGridCellIndex&) const = default;
};

// Typed cell access by data row and field, find-next with wrap, and the hover state of icon cells
// (-1 while the mouse is elsewhere, 0 while it is over the cell).
class IRealGridPlusUtil
{
public:
    virtual ~IRealGridPlusUtil() = default;
    virtual bool GetB(int ARow, const QString& AField) const = 0;
    virtual TDateTime GetD(int ARow, const QString& AField) const = 0;
    virtual int GetI(int ARow, const QString& AField) const = 0;
    virtual QString GetS(int ARow, const QString& AField) const = 0;
    virtual void SetB(int ARow, const QString& AField, bool AValue) = 0;
    virtual void SetD(int ARow, const QString& AField, TDateTime AValue) = 0;
    virtual void SetI(int ARow, const QString& AField, int AValue) = 0;
    virtual void SetS(int ARow, const QString& AField, const QString& AValue) = 0;
    virtual int GetSearchIdx() const = 0;
    virtual TWTGridCellIndex GetActiveCell() const = 0;
    virtual void SetActiveCell(const TWTGridCellIndex& AValue) = 0;
    virtual void SetSearchIdx(int AValue) = 0;
    virtual void ActveCellClear() = 0;
    virtual void ActveCellClearBy(int ARow) = 0;
    virtual void IconFieldsAssign(std::initializer_list<QString> AFields) = 0;
    virtual bool IdxFormMouse(int X, int Y, TWTGridCellIndex& AIdx) const = 0;
    virtual void MouseOver(int X, int Y) = 0;
    virtual bool Search(const QStringList& AFields, const QVariantList& AValues) = 0;
    virtual void StrechColumn(int AColumn, int AMinWidth) = 0;
};

using IRealGridPlusUtilPtr = std::shared_ptr<IRealGridPlusUtil>;

class TSimpleGridUtil : public IRealGridPlusUtil
{
public:
    // The cells are those of the grid data model at the bottom of the view's model chain; a view
    // without one leaves the cell operations unusable.
    explicit TSimpleGridUtil(QAbstractItemView* AGrid);

    bool GetB(int ARow, const QString& AField) const override { return Cell(ARow, AField).toBool(); }
    TDateTime GetD(int ARow, const QString& AField) const override { return Cell(ARow, AField).toDouble(); }
    int GetI(int ARow, const QString& AField) const override { return Cell(ARow, AField).toInt(); }
    QString GetS(int ARow, const QString& AField) const override { return Cell(ARow, AField).toString(); }
    void SetB(int ARow, const QString& AField, bool AValue) override;
    void SetD(int ARow, const QString& AField, TDateTime AValue) override;
    void SetI(int ARow, const QString& AField, int AValue) override;
    void SetS(int ARow, const QString& AField, const QString& AValue) override;
    int GetSearchIdx() const override { return FSearchIdx; }
    TWTGridCellIndex GetActiveCell() const override { return FActiveCell; }
    void SetActiveCell(const TWTGridCellIndex& AValue) override { FActiveCell = AValue; }
    void SetSearchIdx(int AValue) override { FSearchIdx = AValue; }
    void ActveCellClear() override;
    void ActveCellClearBy(int ARow) override;
    void IconFieldsAssign(std::initializer_list<QString> AFields) override;
    bool IdxFormMouse(int X, int Y, TWTGridCellIndex& AIdx) const override;
    void MouseOver(int X, int Y) override;
    bool Search(const QStringList& AFields, const QVariantList& AValues) override;
    void StrechColumn(int AColumn, int AMinWidth) override;

    const QStringList& IconFields() const { return FIconFields; }
    TGridDataModel* Provider() const { return FProvider; }

private:
    QVariant Cell(int ARow, const QString& AField) const;
    int DataRowOf(const TWTGridCellIndex& AIdx) const;

    TWTGridCellIndex FActiveCell;
    QPointer<QAbstractItemView> FGrid;
    QPointer<TGridDataModel> FProvider;
    int FSearchIdx = 0;
    QStringList FIconFields;
};

bool GridHasCurrent(const QAbstractItemView* AGrid);
// The data row of the current item; -1 when there is none (or it is a group row).
int GridCurrentDataRow(const QAbstractItemView* AGrid);
TWTGridCellIndex ClearCellIndex();
bool CellIndexValid(const TWTGridCellIndex& AIdx);
QString CellFieldName(const TWTGridCellIndex& AIdx);

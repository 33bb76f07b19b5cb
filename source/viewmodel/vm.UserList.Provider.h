#pragma once

#include "framework/mGrid.Model.h"

#include <vector>

class TvmUserList;

// The cells of a user grid, computed from the view model when asked. The icon cells ("Logbook",
// "Export", "Edit", "Delete") are the only stored ones: -1 while the mouse is elsewhere, 0 while it
// is over them. "LastUpdate" shows the date text and sorts by the date itself; "Birthdate" sorts by
// the stored date. The row count is taken at Assign, and a row past the view model's list reads
// empty.
class TUserListProvider : public IGridDataProvider
{
public:
    // The fields, in column order, of the page and of the selection dialog.
    static QStringList PageFields();
    static QStringList DialogFields();
    static QStringList IconFields();

    TUserListProvider(const TvmUserList& AViewModel, QStringList AFields);

    // Takes the row count again and resets every icon cell.
    void Assign();
    // Resets the icon cells of one row.
    void CellAssign(int ARow);

    int RowCount() const override { return FCount; }
    QStringList FieldNames() const override { return FFields; }
    QVariant Value(int ARow, int AField) const override;
    QVariant SortValue(int ARow, int AField) const override;
    bool SetValue(int ARow, int AField, const QVariant& AValue) override;

private:
    enum TField { fLogbook, fExport, fEdit, fDelete, fIdx, fID, fName, fGlucoseCnt, fLastUpdate, fBirthdate, fUnknown };
    static constexpr int IconCount = 4;
    TField FieldOf(int AField) const;
    bool Valid(int ARow) const;

    const TvmUserList& FVm;
    QStringList FFields;
    std::vector<TField> FKinds;
    int FCount = 0;
    std::vector<int> FIcons;   // IconCount per row
};

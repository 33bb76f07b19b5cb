/*
 * Maps grid columns to the user list's data. The field names passed in are matched to TField once,
 * at construction. Value and SortValue read the view model at call time, while the icon states
 * live in FIcons, which Assign sizes from the view model's count. Valid checks both the count
 * taken at Assign and the current count, so a list that shrank since then reads empty instead of
 * out of range.
 */
#include "viewmodel/vm.UserList.Provider.h"

#include "viewmodel/vm.UserList.h"

namespace {
const QStringList& AllFields()
{
    // In the order of TField.
    static const QStringList fields{"Logbook", "Export", "Edit", "Delete", "Idx", "ID", "Name", "GlucoseCnt", "LastUpdate", "Birthdate"};
    return fields;
}
} // namespace

QStringList TUserListProvider::PageFields()
{
    return {"Logbook", "Export", "Edit", "Delete", "Idx", "ID", "Name", "GlucoseCnt", "LastUpdate"};
}

QStringList TUserListProvider::DialogFields() { return {"Idx", "ID", "Name", "Birthdate", "GlucoseCnt", "LastUpdate"}; }

QStringList TUserListProvider::IconFields() { return {"Logbook", "Export", "Edit", "Delete"}; }

TUserListProvider::TUserListProvider(const TvmUserList& AViewModel, QStringList AFields) : FVm(AViewModel), FFields(std::move(AFields))
{
    for (const QString& f : FFields) {
        // For example "Name" is at 6 and gives fName; a name not in the list gives -1 and
        // fUnknown, whose cells read empty and cannot be written.
        const int kind = AllFields().indexOf(f);
        FKinds.push_back(kind < 0 ? fUnknown : static_cast<TField>(kind));
    }
}

void TUserListProvider::Assign()
{
    FCount = FVm.Count();
    // Four ints per row, all set to -1.
    FIcons.assign(static_cast<size_t>(FCount) * IconCount, -1);
}

void TUserListProvider::CellAssign(int ARow)
{
    // A row outside the count taken at Assign is ignored.
    if (ARow < 0 || ARow >= FCount)
        return;
    for (int i = 0; i < IconCount; ++i)
        FIcons[static_cast<size_t>(ARow) * IconCount + i] = -1;
}

TUserListProvider::TField TUserListProvider::FieldOf(int AField) const
{
    return AField >= 0 && AField < static_cast<int>(FKinds.size()) ? FKinds[static_cast<size_t>(AField)] : fUnknown;
}

bool TUserListProvider::Valid(int ARow) const { return ARow >= 0 && ARow < FCount && ARow < FVm.Count(); }

QVariant TUserListProvider::Value(int ARow, int AField) const
{
    if (!Valid(ARow))
        return QVariant();
    const TField field = FieldOf(AField);
    switch (field) {
    case fLogbook:
    case fExport:
    case fEdit:
    // The four icon fields are 0 to 3, so the field value is also the offset within the row: Edit
    // on row 2 is index 2*4+2 = 10.
    case fDelete: return FIcons[static_cast<size_t>(ARow) * IconCount + field];
    case fIdx: return ARow;
    case fID: return FVm.GetID(ARow);
    case fName: return FVm.GetName(ARow);
    case fGlucoseCnt: return FVm.GetGlucoseCnt(ARow);
    case fLastUpdate: return FVm.GetLastUpdateStr(ARow);
    case fBirthdate: return FVm.GetBirthdateStr(ARow);
    case fUnknown: break;
    }
    return QVariant();
}

QVariant TUserListProvider::SortValue(int ARow, int AField) const
{
    if (!Valid(ARow))
        return QVariant();
    switch (FieldOf(AField)) {
    case fLastUpdate: return FVm.GetLastUpdate(ARow);   // the date, not its text
    case fBirthdate: return FVm.GetBirthdate(ARow);
    default: return Value(ARow, AField);
    }
}

bool TUserListProvider::SetValue(int ARow, int AField, const QVariant& AValue)
{
    const TField field = FieldOf(AField);
    // Only the icon fields, values up to fDelete, can be written; fUnknown is larger, so it is
    // refused too.
    if (!Valid(ARow) || field > fDelete)
        return false;
    FIcons[static_cast<size_t>(ARow) * IconCount + field] = AValue.toInt();
    return true;
}

/*
 * Turns row operations on the user list page into router notifications. Each row is resolved to an
 * ID through StoredID, which reloads a failed list and raises for a user gone from the store,
 * except in UserDelete, which reads the ID directly.
 */
#include "viewmodel/vm.UserList.Form.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "model/m.db.h"

#include <memory>


void TvmUserListForm::UserSelect(int AIndex) { MsgRouter->Notify(enUserAssigned, StoredID(AIndex)); }

void TvmUserListForm::OpenUserLogbook(int AIndex)
{
    const qint64 id = StoredID(AIndex);
    // Assigned before selected, so the views already hold the user when the readings page is
    // shown.
    MsgRouter->Notify(enUserAssigned, id);
    MsgRouter->Notify(enUserSelect, id);
}

void TvmUserListForm::UserSelectAndExport(int AIndex)
{
    OpenUserLogbook(AIndex);
    MsgRouter->Notify(enGlucoseReportDlgBegin);
    MsgRouter->Notify(enGlucoseReportDlgOpen);
}

void TvmUserListForm::UserDelete(int AIndex)
{
    const qint64 id = GetID(AIndex);
    DB->UserDelete(id);
    MsgRouter->Notify(enUserDelted, id);
}

bool TvmUserListForm::UserEdit(int AIndex)
{
    const qint64 id = StoredID(AIndex);
    const std::unique_ptr<TUser> user = TDB::Get<TUser>(id, false);
    if (!user)
        return false;
    if (!MsgRouter->Excute(enUserEditDlgOpen, user.get())) {
        // The list is reloaded only when the person is gone, so the grid drops that row.
        if (!TDB::Get<TUser>(id, false))   // its save failed: the person was deleted meanwhile
            LoadList();
        return false;
    }
    // A successful save reloads the list before notifying, so the rows show the new name.
    LoadList();
    MsgRouter->Notify(enUserUpdated, id);
    return true;
}

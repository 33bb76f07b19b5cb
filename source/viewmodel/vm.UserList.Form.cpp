#include "viewmodel/vm.UserList.Form.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "model/m.db.h"

#include <memory>


void TvmUserListForm::UserSelect(int AIndex) { MsgRouter->Notify<int>(RouterKey(enUserAssigned), StoredID(AIndex)); }

void TvmUserListForm::OpenUserLogbook(int AIndex)
{
    const int id = StoredID(AIndex);
    MsgRouter->Notify<int>(RouterKey(enUserAssigned), id);
    MsgRouter->Notify<int>(RouterKey(enUserSelect), id);
}

void TvmUserListForm::UserSelectAndExport(int AIndex)
{
    OpenUserLogbook(AIndex);
    MsgRouter->Notify(RouterKey(enGlucoseReportDlgBegin));
    MsgRouter->Notify(RouterKey(enGlucoseReportDlgOpen));
}

void TvmUserListForm::UserDelete(int AIndex)
{
    const int id = GetID(AIndex);
    DB->UserDelete(id);
    MsgRouter->Notify<int>(RouterKey(enUserDelted), id);
}

bool TvmUserListForm::UserEdit(int AIndex)
{
    const int id = StoredID(AIndex);
    const std::unique_ptr<TUser> user = TDB::Get<TUser>(id, false);
    if (!user)
        return false;
    bool confirmed = false;
    try {
        confirmed = MsgRouter->Excute<TUser*>(RouterKey(enUserEditDlgOpen), user.get());
    } catch (...) {
        // The slot must not keep pointing at the copy freed on the way out.
        MsgRouter->SetValue<TUser*>(nullptr);
        throw;
    }
    if (!confirmed) {
        MsgRouter->SetValue<TUser*>(nullptr);
        if (!TDB::Get<TUser>(id, false))   // its save failed: the person was deleted meanwhile
            LoadList();
        return false;
    }
    LoadList();
    MsgRouter->Notify<int>(RouterKey(enUserUpdated), id);
    return true;
}

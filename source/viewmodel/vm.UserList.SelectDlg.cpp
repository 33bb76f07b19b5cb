#include "viewmodel/vm.UserList.SelectDlg.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"

TvmUserListSelectDlg::TvmUserListSelectDlg() : TvmUserList(false)
{
    FOpenExecutor = MakeFunc([this] {
        FUserID = -1;
        LoadList();
        const bool confirmed = FOnOpen ? FOnOpen() : false;
        if (confirmed)
            MsgRouter->SetAnswer(enUserListSelectDlgOpen, FUserID);
        return confirmed;
    });
    MsgRouter->On(enUserListSelectDlgOpen, FOpenExecutor);
}

void TvmUserListSelectDlg::UserSelect(int AIndex) { FUserID = StoredID(AIndex); }

TvmUserListSelectDlg::~TvmUserListSelectDlg()
{
    // The executor's closure holds this instance.
    if (MsgRouter && MsgRouter->HasExecutor(enUserListSelectDlgOpen))
        MsgRouter->RemoveHandler(enUserListSelectDlgOpen);
}

/*
 * Answers the select dialog's router request. Each open resets the choice to -1 and loads the list
 * before calling the view's OnOpen.
 */
#include "viewmodel/vm.UserList.SelectDlg.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"

TvmUserListSelectDlg::TvmUserListSelectDlg() : TvmUserList(false)
{
    FSubscriptions.On(enUserListSelectDlgOpen, [this] {
        FUserID = -1;
        LoadList();
        const bool confirmed = FOnOpen ? FOnOpen() : false;
        if (confirmed)
            MsgRouter->SetAnswer(enUserListSelectDlgOpen, FUserID);
        return confirmed;
    });
}

void TvmUserListSelectDlg::UserSelect(int AIndex) { FUserID = StoredID(AIndex); }


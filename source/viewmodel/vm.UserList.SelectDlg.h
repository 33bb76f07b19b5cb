#pragma once

#include "viewmodel/vm.UserList.h"

#include <functional>

// The view model of the modal "Add to existing user" dialog: the executor of
// "enUserListSelectDlgOpen" loads the list, opens the dialog (OnOpen, set by the view layer; True
// on OK) and, on OK only, leaves the chosen user's ID in the router's slot.
class TvmUserListSelectDlg : public TvmUserList
{
public:
    TvmUserListSelectDlg();

    std::function<bool()> OnOpen() const { return FOnOpen; }
    void SetOnOpen(std::function<bool()> AValue) { FOnOpen = std::move(AValue); }

    // Chooses the user at AIndex. One no longer stored raises EUserNotStored and has the list
    // loaded again, to choose from what is stored.
    void UserSelect(int AIndex);
    // The chosen user's ID; -1 when none.
    qint64 UserID() const { return FUserID; }

private:
    qint64 FUserID = -1;
    std::function<bool()> FOnOpen;
};

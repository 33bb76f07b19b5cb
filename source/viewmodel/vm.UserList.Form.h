#pragma once

#include "viewmodel/vm.UserList.h"

// The user list page's view model. Each operation takes the index of a user in the list.
class TvmUserListForm : public TvmUserList
{
public:
    TvmUserListForm() : TvmUserList(true) {}

    // Makes the user current ("enUserAssigned"): the card and the other view models follow.
    void UserSelect(int AIndex);
    // UserSelect, then "enUserSelect": the controller shows that user's readings page.
    void OpenUserLogbook(int AIndex);
    // OpenUserLogbook, then opens the report dialog over that user's readings.
    void UserSelectAndExport(int AIndex);
    // Removes the user with its devices and readings, then "enUserDelted".
    void UserDelete(int AIndex);
    // Edits a freshly loaded copy of the user in the edit dialog; on OK reloads the list and sends
    // "enUserUpdated". The dialog's outcome. A user deleted before the dialog raises EUserNotStored,
    // one deleted while it was open has the list loaded again; either way no row stays without a user.
    bool UserEdit(int AIndex);
};

#pragma once

#include "viewmodel/vm.User.h"

// The user shown on the read-only card beside the user list: loaded afresh whenever a user is
// made current or saved, dropped when the user is deleted or a meter's readings come in.
class TvmUserInfo : public TvmUser
{
public:
    TvmUserInfo();
    ~TvmUserInfo() override;

private:
    void UserLoad(qint64 AUserID);
};

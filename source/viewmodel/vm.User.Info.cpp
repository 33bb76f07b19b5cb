#include "viewmodel/vm.User.Info.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"

TvmUserInfo::TvmUserInfo() : TvmUser(TNoHook{})
{
    FSubscriptions.On(enUserAssigned, [this](qint64 AUserID) { UserLoad(AUserID); });
    FSubscriptions.On(enUserUpdated, [this](qint64 AUserID) { UserLoad(AUserID); });
    const auto drop = [this] {
        UserDestory();
        OnUserAssignedExcute();
    };
    FSubscriptions.On(enUserDelted, drop);
    FSubscriptions.On(enGlucoseFromDevice, drop);
    // The texts follow the new unit and date format.
    FSubscriptions.On(enPreferencesChanged, [this] {
        if (UserAssgiend())
            OnUserAssignedExcute();
    });
}

TvmUserInfo::~TvmUserInfo() { UserDestory(); }

void TvmUserInfo::UserLoad(qint64 AUserID)
{
    // Freed first: a load that fails leaves no user rather than the previous one.
    UserDestory();
    FUser = TDB::Get<TUser>(AUserID, false);
    OnUserAssignedExcute();
}

/*
 * Loads all stored users with per-user reading counts and last sync dates, worked out once per
 * load, and answers index queries from those parallel vectors. FReloadDue marks a load that
 * failed, so StoredID reloads before it trusts an index. Every indexed getter goes through User
 * for the range check.
 */
#include "viewmodel/vm.UserList.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "model/_svc.i18n.h"
#include "model/m.db.h"
#include "platform/Format.h"

TvmUserList::TvmUserList(bool APreferencesHook) : Tvm(THook::None)
{
    // The selection dialog passes false and subscribes to nothing.
    if (!APreferencesHook)
        return;
    FSubscriptions.On(enPreferencesChanged, [this] {
        if (FOnPreferencesChanged)
            FOnPreferencesChanged();
    });
}

TvmUserList::~TvmUserList() = default;

void TvmUserList::LoadList()
{
    // Set before anything that can raise and cleared only after the vectors are replaced, so a
    // raise from List or CountByUser leaves it set.
    FReloadDue = true;   // until this load has succeeded
    // Loaded aside: a load that fails leaves the rows shown with the users they show.
    // The devices come with every user; the readings are only counted, not loaded.
    TObjectList<TUser> list = TDB::List<TUser>(false);
    const QHash<qint64, int> counts = TDB::CountByUser<TGlucose>();
    std::vector<TDateTime> lastUpdates;
    std::vector<int> glucoseCnts;
    lastUpdates.reserve(list.size());
    glucoseCnts.reserve(list.size());
    for (const auto& user : list) {
        // A user with no readings has no entry in the counts and gets 0.
        glucoseCnts.push_back(counts.value(user->ID(), 0));
        TDateTime date = NoLastUpdate;
        // A user that was never synchronised gets NoLastUpdate, which is lower than any real date,
        // so such users sort first.
        if (!user->LastSyncDate(date))
            date = NoLastUpdate;
        lastUpdates.push_back(date);
    }
    // The moves come after all the work that can raise, so FList and both vectors keep the same
    // length and indices.
    FList = std::move(list);
    FLastUpdates = std::move(lastUpdates);
    FGlucoseCnts = std::move(glucoseCnts);
    FReloadDue = false;
    if (FOnListLoaded)
        FOnListLoaded();
}

void TvmUserList::ReloadIfDue()
{
    if (FReloadDue)
        LoadList();
}

qint64 TvmUserList::StoredID(int AIndex)
{
    // ID and name are read before any reload, because a reload can change the order and the index
    // would then point to another user.
    const qint64 id = GetID(AIndex);
    const QString name = GetName(AIndex);
    // Kept so that a list just reloaded here is not loaded a second time before raising.
    const bool reloaded = FReloadDue;
    ReloadIfDue();
    // The views that follow load the same person from the store's kept copy.
    if (TDB::Get<TUser>(id, false))
        return id;
    if (!reloaded)
        LoadList();
    throw EUserNotStored(name);
}

int TvmUserList::UserSortBy() const { return DB->Option().UsersSortBy(); }

void TvmUserList::SetUserSortBy(int AValue)
{
    DB->OptionChange([AValue](TOption& AOption) { AOption.SetUsersSortBy(AValue); });
}

const TUser& TvmUserList::User(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw EArgumentOutOfRangeException(
            Format(QStringLiteral("Index %d is out of the user list (%d users)"), {AIndex, Count()}));
    return *FList[static_cast<size_t>(AIndex)];
}

qint64 TvmUserList::GetID(int AIndex) const { return User(AIndex).ID(); }

QString TvmUserList::GetName(int AIndex) const
{
    const TUser& user = User(AIndex);
    return i18n->FullName(user.FirstName(), user.LastName());
}

int TvmUserList::GetGlucoseCnt(int AIndex) const
{
    // Called only for its range check; the vectors share FList's indices.
    User(AIndex);
    return FGlucoseCnts[static_cast<size_t>(AIndex)];
}

TDateTime TvmUserList::GetLastUpdate(int AIndex) const
{
    User(AIndex);
    return FLastUpdates[static_cast<size_t>(AIndex)];
}

QString TvmUserList::GetLastUpdateStr(int AIndex) const
{
    const TDateTime date = GetLastUpdate(AIndex);
    // NoLastUpdate gives an empty text rather than a date.
    return date > NoLastUpdate ? i18n->DateStr(date) : QString();
}

QString TvmUserList::GetBirthdateStr(int AIndex) const { return i18n->DateStr(User(AIndex).Birthdate()); }

QString TvmUserList::GetBirthdate(int AIndex) const { return User(AIndex).Birthdate(); }

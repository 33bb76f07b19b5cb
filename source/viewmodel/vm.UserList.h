#pragma once

#include "platform/DateTime.h"
#include "platform/dorm.Object.h"
#include "viewmodel/vm.Common.h"

#include <QString>

#include <functional>
#include <vector>

class TUser;

// All stored users, each with its devices and the count of its readings, in the order the store returns them; the
// common half of the user list page and of the user-selection dialog. An index is a position in
// that list; an index outside it raises EArgumentOutOfRangeException.
class TvmUserList : public Tvm
{
public:
    // The settings row's sort keys of the user list.
    enum TSortBy : int { usbLastUpdate = 0, usbName = 1, usbDataCount = 2 };
    // GetLastUpdate of a user whose devices were never synchronised (0001-01-01).
    static constexpr TDateTime NoLastUpdate = -657434.0;

    // Out of line: the list's users are an incomplete type here.
    ~TvmUserList() override;

    std::function<void()> OnPreferencesChanged() const { return FOnPreferencesChanged; }
    void SetOnPreferencesChanged(std::function<void()> AValue) { FOnPreferencesChanged = std::move(AValue); }
    // Run after every load that succeeded: a grid over the list takes its rows from here, so that
    // it never shows rows the list does not hold.
    std::function<void()> OnListLoaded() const { return FOnListLoaded; }
    void SetOnListLoaded(std::function<void()> AValue) { FOnListLoaded = std::move(AValue); }

    // Loads every user again with its devices, and counts its readings, so that reading counts and
    // sync dates are known. A load that fails (the database held by another program) leaves the
    // list as it was, raises, and leaves a reload due.
    void LoadList();
    // Loads the list again when the last load failed.
    void ReloadIfDue();
    // The key of the user at AIndex, for an operation on that user: a list whose last load failed
    // is loaded first, so the operation goes to the user the person chose. A user no longer stored
    // (deleted meanwhile, also by another program) has the list loaded again and raises
    // EUserNotStored naming them.
    qint64 StoredID(int AIndex);

    int Count() const { return static_cast<int>(FList.size()); }
    int UserSortBy() const;
    // Stores the sort key and saves the settings row at once.
    void SetUserSortBy(int AValue);

    qint64 GetID(int AIndex) const;
    QString GetName(int AIndex) const;
    int GetGlucoseCnt(int AIndex) const;
    TDateTime GetLastUpdate(int AIndex) const;
    QString GetLastUpdateStr(int AIndex) const;
    QString GetBirthdateStr(int AIndex) const;
    // The stored birth-date text ("YYYY-MM-DD ..."), which orders as the dates do.
    QString GetBirthdate(int AIndex) const;

protected:
    // APreferencesHook: run OnPreferencesChanged on "enPreferencesChanged" (the page wants it, the
    // selection dialog does not).
    explicit TvmUserList(bool APreferencesHook);
    const TUser& User(int AIndex) const;

private:
    TObjectList<TUser> FList;
    std::vector<TDateTime> FLastUpdates;   // per user, worked out once per load
    std::vector<int> FGlucoseCnts;         // per user, counted once per load
    bool FReloadDue = false;
    std::function<void()> FOnPreferencesChanged;
    std::function<void()> FOnListLoaded;
};

// The user list's view models through the program's own start-up: what they read from the store,
// the messages their operations send, delete and edit, and the selection dialog's executor.
#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "model/_svc.i18n.h"
#include "model/m.db.h"
#include "support/FixtureSubscriptions.h"
#include "support/UnitsFixture.h"
#include "support/UserFixture.h"
#include "viewmodel/vm.UserList.Form.h"
#include "viewmodel/vm.UserList.SelectDlg.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {


// Records the keys sent (with their Integer payload where they carry one). It listens before the
// subscribers, and takes its handlers off the router when it ends.
struct TSent
{
    // The fold expression calls Listen once per key, the overload being chosen by the key's type.
    template <class... K>
    explicit TSent(const K&... AKeys)
    {
        (Listen(AKeys), ...);
    }
    const QStringList& Keys() const { return FKeys; }

private:
    void Listen(const TNotifyKey<qint64>& AKey)
    {
        // Records the key name followed by its Integer payload, for example "enUserAssigned 2".
        FSubscriptions.OnBefore(AKey, [this, AKey](qint64 AID) { FKeys << QStringLiteral("%1 %2").arg(AKey.Name()).arg(AID); });
    }
    void Listen(const TNotifyKey<TNoPayload>& AKey)
    {
        FSubscriptions.OnBefore(AKey, [this, AKey] { FKeys << AKey.Name(); });
    }
    // An executor's key: as its pre-executor, which confirms so that the executor alone decides.
    template <class P, class A>
    void Listen(const TExcuteKey<P, A>& AKey)
    {
        // Returning true confirms the pre-execution, so the recorder never vetoes what the
        // executor decides.
        FSubscriptions.OnBefore(AKey, std::function<bool()>([this, AKey] {
                                    FKeys << AKey.Name();
                                    return true;
                                }));
    }

    QStringList FKeys;
    // Declared after FKeys, so it is destroyed first and the handlers leave the router before the
    // list they write to ends.
    TFixtureSubscriptions FSubscriptions;
};

TvmUserListForm& Page() { return *VMList->Get<TvmUserListForm>(); }
TvmUserListSelectDlg& Dialog() { return *VMList->Get<TvmUserListSelectDlg>(); }

// The list's order depends on its sort key, so rows are found by ID; the result is -1 when none
// matches.
int IndexOf(const TvmUserList& AList, qint64 AID)
{
    for (int i = 0; i < AList.Count(); ++i)
        if (AList.GetID(i) == AID)
            return i;
    return -1;
}

} // namespace

TEST(UserList, ReadsNamesCountsAndTheLatestSynchronisation)
{
    TUnitsFixture fixture;
    const qint64 anna = StorePerson({"Anna", "Berg", 3, {EncodeDateTime(2023, 5, 1, 9, 0, 0, 0), EncodeDateTime(2024, 2, 3, 9, 0, 0, 0)},
                                  "1980-07-14 00:00:00.000"});
    const qint64 bert = StorePerson({"Bert", "Nyman", 0, {}, ""});
    TvmUserListForm& list = Page();
    list.LoadList();
    ASSERT_EQ(list.Count(), 2);
    const int a = IndexOf(list, anna), b = IndexOf(list, bert);
    EXPECT_EQ(list.GetName(a), "Anna Berg");
    EXPECT_EQ(list.GetGlucoseCnt(a), 3);
    // The later of the two sync dates is taken.
    EXPECT_DOUBLE_EQ(list.GetLastUpdate(a), EncodeDateTime(2024, 2, 3, 9, 0, 0, 0)) << "the latest of the devices";
    EXPECT_EQ(list.GetLastUpdateStr(a), i18n->DateStr(EncodeDateTime(2024, 2, 3, 9, 0, 0, 0)));
    EXPECT_EQ(list.GetBirthdateStr(a), i18n->DateStr(QStringLiteral("1980-07-14 00:00:00.000")));

    EXPECT_EQ(list.GetGlucoseCnt(b), 0);
    // A person with no devices reads NoLastUpdate and, in the text below, an empty string.
    EXPECT_DOUBLE_EQ(list.GetLastUpdate(b), TvmUserList::NoLastUpdate);
    EXPECT_EQ(list.GetLastUpdateStr(b), "") << "never synchronised";
    EXPECT_EQ(list.GetBirthdateStr(b), "") << "no birth date, not today's";

    // Both a negative index and one equal to Count raise.
    EXPECT_THROW(list.GetID(-1), EArgumentOutOfRangeException);
    EXPECT_THROW(list.GetName(2), EArgumentOutOfRangeException);
}

TEST(UserList, SortKeyIsSavedAtOnce)
{
    {
        TUnitsFixture fixture;
        EXPECT_EQ(Page().UserSortBy(), TvmUserList::usbLastUpdate) << "the default";
        // Nothing else saves before the fixture ends, so the write must be stored at once.
        Page().SetUserSortBy(TvmUserList::usbDataCount);
    }
    TUnitsFixture again;
    EXPECT_EQ(Page().UserSortBy(), TvmUserList::usbDataCount) << "it survives a restart";
}

TEST(UserList, PreferencesReachThePageOnly)
{
    TUnitsFixture fixture;
    int page = 0, dialog = 0;
    Page().SetOnPreferencesChanged([&] { ++page; });
    Dialog().SetOnPreferencesChanged([&] { ++dialog; });
    MsgRouter->Notify(enPreferencesChanged);
    EXPECT_EQ(page, 1);
    EXPECT_EQ(dialog, 0);
    // Cleared before `page` and `dialog` go out of scope, since the callbacks capture them by
    // reference.
    Page().SetOnPreferencesChanged(nullptr);
    Dialog().SetOnPreferencesChanged(nullptr);
}

TEST(UserList, OperationsSendTheirMessagesWithTheUsersID)
{
    TUnitsFixture fixture;
    StorePerson({"Anna", "Berg", 0, {}, ""});
    const qint64 bert = StorePerson({"Bert", "Nyman", 0, {}, ""});
    Page().LoadList();
    const int b = IndexOf(Page(), bert);
    const QString id = QString::number(bert);

    const struct
    {
        const char* Name;
        std::function<void()> Run;
        QStringList Expected;
    } cases[] = {
        {"select", [&] { Page().UserSelect(b); }, {"enUserAssigned " + id}},
        {"logbook", [&] { Page().OpenUserLogbook(b); }, {"enUserAssigned " + id, "enUserSelect " + id}},
        {"report", [&] { Page().UserSelectAndExport(b); },
         {"enUserAssigned " + id, "enUserSelect " + id, "enGlucoseReportDlgBegin", "enGlucoseReportDlgOpen"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Built per case, so each case records only its own keys and the handlers leave when the
        // iteration ends. enGlucoseExportDlgOpen is listened to so that a report reaching the
        // export dialog would show up.
        TSent sent{enUserAssigned, enUserSelect, enGlucoseReportDlgBegin, enGlucoseReportDlgOpen, enGlucoseExportDlgOpen};
        c.Run();
        // The controller answers "enUserSelect" with an "enUserAssigned" of its own.
        QStringList seen = sent.Keys();
        // removeDuplicates keeps each key's first appearance, so the order compared is the order
        // first sent.
        seen.removeDuplicates();
        EXPECT_EQ(seen, c.Expected);
    }
}

TEST(UserList, DeleteRemovesThePersonWithMetersAndReadings)
{
    TUnitsFixture fixture;
    const qint64 anna = StorePerson({"Anna", "Berg", 4, {EncodeDateTime(2024, 1, 2, 0, 0, 0, 0), EncodeDateTime(2024, 1, 3, 0, 0, 0, 0)}, ""});
    const qint64 bert = StorePerson({"Bert", "Nyman", 2, {EncodeDateTime(2024, 1, 2, 0, 0, 0, 0)}, ""});
    Page().LoadList();
    // Only the delete key is recorded, carrying the deleted person's ID.
    TSent sent{enUserDelted};
    Page().UserDelete(IndexOf(Page(), anna));
    EXPECT_EQ(sent.Keys(), QStringList{"enUserDelted " + QString::number(anna)});
    EXPECT_EQ(StoredUserCount(), 1);
    EXPECT_EQ(StoredDeviceCount(anna), 0);
    EXPECT_EQ(StoredGlucoseCount(anna), 0);
    EXPECT_EQ(StoredDeviceCount(bert), 1) << "the other person keeps theirs";
    EXPECT_EQ(StoredGlucoseCount(bert), 2);
}

TEST(UserList, EditHandsAFreshCopyAndReloadsOnlyWhenConfirmed)
{
    TUnitsFixture fixture;
    const qint64 anna = StorePerson({"Anna", "Berg", 2, {}, ""});
    Page().LoadList();
    const int a = IndexOf(Page(), anna);

    // A stand-in for the edit dialog's view model, which answers the key in the program.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
        TUser* handed = nullptr;
        int relations = -1;
        TFixtureSubscriptions standIn;
        standIn.StandIn(enUserEditDlgOpen, [&](TUser* AUser) {
            handed = AUser;
            // The reading count is taken at the moment of handing over; the copy is loaded without
            // its readings.
            relations = static_cast<int>(handed->Glucoses().size());
            // Renamed in both passes, but saved only when confirmed.
            handed->SetFirstName(QStringLiteral("Anne"));
            if (confirm)
                DB->UserUpdate(*handed);
            return confirm;
        });
        TSent sent{enUserUpdated};
        EXPECT_EQ(Page().UserEdit(a), confirm);
        standIn.End();
        ASSERT_NE(handed, nullptr);
        EXPECT_EQ(relations, 0) << "loaded without its readings";
        if (confirm) {
            EXPECT_EQ(sent.Keys(), QStringList{"enUserUpdated " + QString::number(anna)});
            EXPECT_EQ(Page().GetName(a), "Anne Berg") << "the list was loaded again";
        } else {
            EXPECT_TRUE(sent.Keys().isEmpty());
            // After the cancelled edit the slot holds no user pointer, so reading it as one
            // raises.
            EXPECT_THROW(MsgRouter->Payload(enUserEditDlgOpen), EInvalidCast) << "the slot does not keep the freed copy";
            EXPECT_EQ(Page().GetName(a), "Anna Berg") << "the list's own user is never the one edited";
        }
    }
}

TEST(UserList, SelectionDialogAnswersOnlyWhenConfirmed)
{
    TUnitsFixture fixture;
    StorePerson({"Anna", "Berg", 0, {}, ""});
    const qint64 bert = StorePerson({"Bert", "Nyman", 0, {}, ""});

    // Cancelled: False, the slot untouched.
    Dialog().SetOnOpen([] { return false; });
    // A preset answer of 77 lets the cancelled run be checked for leaving the slot as it was.
    MsgRouter->SetAnswer(enUserListSelectDlgOpen, qint64{77});
    EXPECT_FALSE(MsgRouter->Excute(enUserListSelectDlgOpen));
    EXPECT_EQ(MsgRouter->Answer(enUserListSelectDlgOpen), 77);
    // -1 means no user has been chosen.
    EXPECT_EQ(Dialog().UserID(), -1);

    // Confirmed: the chosen user's ID in the slot; the list was loaded for the dialog.
    Dialog().SetOnOpen([&] {
        EXPECT_EQ(Dialog().Count(), 2);
        Dialog().UserSelect(IndexOf(Dialog(), bert));
        return true;
    });
    EXPECT_TRUE(MsgRouter->Excute(enUserListSelectDlgOpen));
    EXPECT_EQ(MsgRouter->Answer(enUserListSelectDlgOpen), bert);

    // No view layer: nobody confirmed.
    Dialog().SetOnOpen(nullptr);
    EXPECT_FALSE(MsgRouter->Excute(enUserListSelectDlgOpen));
}

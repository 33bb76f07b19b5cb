// The readings page's view model: unassigned readings go to a new or an existing person from the
// copy kept when they were shown, never from what the meter link holds by then.
#include "MainFixture.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "model/m.Export.h"
#include "platform/SQLite.h"
#include "support/FixtureSubscriptions.h"
#include "support/OtherProgram.h"
#include "support/TestWait.h"
#include "viewmodel/vm.Glucose.Analyser.h"
#include "viewmodel/vm.Glucose.Chart.h"
#include "viewmodel/vm.Glucose.ReportDlg.h"
#include "viewmodel/vm.User.Glucose.h"
#include "viewmodel/vm.User.Info.h"

#include <gtest/gtest.h>

namespace {

void AddReadings(TScriptedMeter& AMeter, int ACount)
{
    const QDateTime start(QDate(2024, 4, 1), QTime(7, 0));
    for (int i = 0; i < ACount; ++i)
        AMeter.AddGlucose(start.addSecs(i * 3600), 100 + i, 0x20);
}

// Stands in for the edit dialog: names the person and saves, as OK does; or cancels. A failed save
// is shown and the person then cancels, as in the dialog.
struct TEditDlgStub
{
    explicit TEditDlgStub(bool AConfirm)
    {
        FStandIn.StandIn(enUserEditDlgOpen, [this, AConfirm](TUser* user) {
            ++Opened;
            if (!AConfirm || !user)
                return false;
            if (user->FirstName().isEmpty()) {
                user->SetFirstName(QStringLiteral("Ilse"));
                user->SetLastName(QStringLiteral("Kask"));
            }
            try {
                DB->UserUpdate(*user);
            } catch (const Exception& e) {
                Failures << e.Message();
                return false;
            }
            return true;
        });
    }
    int Opened = 0;
    QStringList Failures;

private:
    TFixtureSubscriptions FStandIn;
};

TvmUserGlucose& Page() { return *VMList->Get<TvmUserGlucose>(); }

qint64 OnlyUserID()
{
    const auto users = TDB::List<TUser>(false);
    return users.size() == 1 ? users.front()->ID() : -1;
}

} // namespace

// A download from a meter no one has, then the link changes (the cable pulled): the new person
// gets that meter's ID code and its readings, and is then shown as a stored person.
TEST(UserGlucose, CreateNewUserStoresTheKeptDownloadAndSelectsThePerson)
{
    TMainFixture fixture;
    AddReadings(fixture.Meter, 3);
    const QString idCode = fixture.MeterDeviceIDCode();
    const TDetectedDevice cable = fixture.Devices->AddCable(fixture.Meter.SlavePath());
    ASSERT_TRUE(fixture.RunCable());
    ASSERT_TRUE(fixture.Sent.contains("enGlucoseFromDevice")) << fixture.Sent.join(",").toStdString();
    ASSERT_TRUE(Page().CanAssign());

    fixture.Devices->Remove(cable);
    ASSERT_TRUE(ProcessEventsUntil([&] { return InfoOf(fixture.Socket().Info(), ikID).isEmpty(); }, kTestWaitMs));

    TEditDlgStub dialog(true);
    fixture.Sent.clear();
    Page().CreateNewUser();

    const qint64 id = OnlyUserID();
    ASSERT_GT(id, 0);
    const auto devices = TDB::ListByUser<TDevice>(id);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices.front()->DeviceIDCode(), idCode);
    EXPECT_EQ(fixture.StoredReadings(id), 3);
    EXPECT_EQ(fixture.Sent.value(0), "enUserAssigned") << fixture.Sent.join(",").toStdString();
    EXPECT_EQ(fixture.AssignedUser, id);
    EXPECT_TRUE(fixture.Sent.contains("enGlucoseFromUser")) << "the views show the stored person, not the download";
    ASSERT_TRUE(Page().UserAssgiend());
    EXPECT_EQ(Page().FullName().contains("Ilse"), true);
    EXPECT_FALSE(Page().CanAssign()) << "stored once";
}

// The readings cannot be stored: neither the person nor the meter stays, the download stays for
// another try, and that try gives the meter to one person only.
TEST(UserGlucose, AFailedAssignmentStoresNothingAndCanBeTriedAgain)
{
    TMainFixture fixture;
    TFixtureSubscriptions standIns;
    AddReadings(fixture.Meter, 3);
    const QString idCode = fixture.MeterDeviceIDCode();
    fixture.AttachCable();
    ASSERT_TRUE(fixture.RunCable());
    ASSERT_TRUE(Page().CanAssign());

    TSQLiteDatabase("db.s3db").ExecSQL(
        "CREATE TRIGGER refuse BEFORE INSERT ON glucoses WHEN NEW.Value = 101 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    TEditDlgStub dialog(true);
    fixture.Sent.clear();
    Page().CreateNewUser();
    ASSERT_EQ(dialog.Failures.size(), 1);
    EXPECT_TRUE(dialog.Failures.front().contains("refused"));
    EXPECT_TRUE(TDB::List<TUser>(false).empty());
    EXPECT_TRUE(TDB::List<TDevice>(false).empty());
    EXPECT_TRUE(fixture.Sent.isEmpty()) << fixture.Sent.join(",").toStdString();
    EXPECT_TRUE(Page().CanAssign()) << "the download stays on the page";

    TSQLiteDatabase("db.s3db").ExecSQL("DROP TRIGGER refuse");
    Page().CreateNewUser();
    const qint64 id = OnlyUserID();
    ASSERT_GT(id, 0);
    std::unique_ptr<TDevice> device;
    ASSERT_NO_THROW(ASSERT_TRUE(DB->DeviceExists(idCode, device))) << "one meter, one person";
    EXPECT_EQ(device->UserID(), id);
    EXPECT_EQ(fixture.StoredReadings(id), 3);
    EXPECT_FALSE(Page().CanAssign());

    // "Add to existing user" the same way: the chosen person gains no meter without its readings.
    const qint64 existing = fixture.AddUserWithDevice(QStringLiteral("OTHER0001"));
    AddReadings(fixture.Meter, 2);
    fixture.Meter.SetID(QStringLiteral("654321"));
    ASSERT_TRUE(fixture.RunCable());
    ASSERT_TRUE(Page().CanAssign());
    standIns.StandIn(enUserListSelectDlgOpen, [existing] {
        MsgRouter->SetAnswer(enUserListSelectDlgOpen, existing);
        return true;
    });
    TSQLiteDatabase("db.s3db").ExecSQL(
        "CREATE TRIGGER refuse BEFORE INSERT ON glucoses BEGIN SELECT RAISE(ABORT, 'refused'); END");
    Page().AddToExistsUser();
    EXPECT_EQ(dialog.Failures.size(), 2);
    EXPECT_EQ(TDB::ListByUser<TDevice>(existing).size(), 1u);
    EXPECT_EQ(fixture.StoredReadings(existing), 0);
    EXPECT_TRUE(Page().CanAssign());
}

TEST(UserGlucose, AddToExistsUserStoresTheKeptDownloadForTheChosenPerson)
{
    TMainFixture fixture;
    TFixtureSubscriptions standIns;
    const qint64 existing = fixture.AddUserWithDevice(QStringLiteral("OTHER0001"));
    AddReadings(fixture.Meter, 2);
    const QString idCode = fixture.MeterDeviceIDCode();
    fixture.AttachCable();
    ASSERT_TRUE(fixture.RunCable());
    ASSERT_TRUE(Page().CanAssign());

    standIns.StandIn(enUserListSelectDlgOpen, [existing] {
        MsgRouter->SetAnswer(enUserListSelectDlgOpen, existing);
        return true;
    });
    TEditDlgStub dialog(true);
    fixture.Sent.clear();
    Page().AddToExistsUser();

    std::unique_ptr<TDevice> device;
    ASSERT_TRUE(DB->DeviceExists(idCode, device));
    EXPECT_EQ(device->UserID(), existing);
    EXPECT_EQ(fixture.StoredReadings(existing), 2);
    EXPECT_EQ(fixture.AssignedUser, existing);
    EXPECT_TRUE(fixture.Sent.contains("enGlucoseFromUser"));
}

// Nothing to assign: no download kept, the dialog cancelled, the selection cancelled.
TEST(UserGlucose, NothingIsStoredWithoutAKeptDownloadOrAConfirmation)
{
    TMainFixture fixture;
    TFixtureSubscriptions standIns;
    TEditDlgStub dialog(false);
    EXPECT_FALSE(Page().CanAssign());
    Page().CreateNewUser();
    EXPECT_EQ(dialog.Opened, 0) << "no download: no dialog";

    // Readings that are not a download (a stored person's) carry no meter.
    MsgRouter->Notify(enGlucoseFromDevice, std::make_shared<TGlucoseDbAdater>(0));
    EXPECT_FALSE(Page().CanAssign());

    AddReadings(fixture.Meter, 2);
    fixture.AttachCable();
    ASSERT_TRUE(fixture.RunCable());
    ASSERT_TRUE(Page().CanAssign());
    fixture.Sent.clear();
    Page().CreateNewUser();
    EXPECT_EQ(dialog.Opened, 1);
    EXPECT_TRUE(TDB::List<TUser>(false).empty());
    EXPECT_TRUE(fixture.Sent.isEmpty()) << fixture.Sent.join(",").toStdString();
    EXPECT_TRUE(Page().CanAssign()) << "the readings stay unassigned on the page";

    standIns.StandIn(enUserListSelectDlgOpen, [] { return false; });
    Page().AddToExistsUser();
    EXPECT_EQ(dialog.Opened, 1) << "selection cancelled: no edit dialog";
}

// The edit dialog from the readings page opens on the person as stored now: what another program
// committed after the page was opened is what the dialog shows and what a save keeps; a person it
// deleted is named, and nothing is stored.
TEST(UserGlucose, EditUserOpensOnThePersonAsStoredNow)
{
    TMainFixture fixture;
    TFixtureSubscriptions standIns;
    const qint64 id = fixture.AddUserWithDevice(QStringLiteral("OTHER0001"));
    MsgRouter->Notify(enUserSelect, id);
    ASSERT_TRUE(Page().UserAssgiend());
    TOtherProgram other;
    other.Exec(QStringLiteral("UPDATE users SET FirstName = 'Cilla', LastName = 'Lund', Email = 'c@lund.fi', Hypo = 65,"
                              " Hyper = 210 WHERE ID = %1").arg(id));

    QString opened;
    int openedHypo = 0;
    int opens = 0;
    standIns.StandIn(enUserEditDlgOpen, [&](TUser* user) {
        ++opens;
        opened = user->FirstName() + ' ' + user->LastName() + ' ' + user->Email();
        openedHypo = user->Hypo();
        user->SetPhonenumber(QStringLiteral("040 123"));
        DB->UserUpdate(*user);
        return true;
    });
    Page().EditUser();
    EXPECT_EQ(opened, "Cilla Lund c@lund.fi");
    EXPECT_EQ(openedHypo, 65);
    const std::unique_ptr<TUser> stored = TDB::Get<TUser>(id, false);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->FirstName(), "Cilla");
    EXPECT_EQ(stored->Hyper(), 210);
    EXPECT_EQ(stored->Phonenumber(), "040 123");
    EXPECT_EQ(Page().FullName(), "Cilla Lund") << "the page shows the person saved";

    other.Exec(QStringLiteral("DELETE FROM devices WHERE UserID = %1; DELETE FROM users WHERE ID = %1").arg(id));
    try {
        Page().EditUser();
        ADD_FAILURE() << "a deleted person is not edited silently";
    } catch (const EUserNotStored& e) {
        EXPECT_EQ(e.Message(), "The user \"Cilla Lund\" no longer exists in the database.");
    }
    EXPECT_EQ(opens, 1) << "no dialog for a deleted person";
    EXPECT_TRUE(TDB::List<TUser>(false).empty()) << "nothing stored";
}

// "Add to existing user" on a person deleted after the choice: said, and the download stays.
TEST(UserGlucose, AddToExistsUserOnAPersonDeletedMeanwhileSaysSoAndKeepsTheDownload)
{
    TMainFixture fixture;
    TFixtureSubscriptions standIns;
    const qint64 existing = fixture.AddUserWithDevice(QStringLiteral("OTHER0001"));
    AddReadings(fixture.Meter, 2);
    fixture.AttachCable();
    ASSERT_TRUE(fixture.RunCable());
    ASSERT_TRUE(Page().CanAssign());
    TOtherProgram other;
    standIns.StandIn(enUserListSelectDlgOpen, [&] {
        other.Exec(QStringLiteral("DELETE FROM devices WHERE UserID = %1; DELETE FROM users WHERE ID = %1").arg(existing));
        MsgRouter->SetAnswer(enUserListSelectDlgOpen, existing);
        return true;
    });
    TEditDlgStub dialog(true);
    EXPECT_THROW(Page().AddToExistsUser(), EUserNotStored);
    EXPECT_EQ(dialog.Opened, 0);
    EXPECT_TRUE(TDB::List<TUser>(false).empty());
    EXPECT_TRUE(Page().CanAssign()) << "the download stays on the page";
}

// Under another program's lock a person cannot be loaded: the first view model that loads stops
// the message, so the readings page, the card and the report's person keep the person they show,
// and are told nothing new. After the lock the next load shows the person as stored.
TEST(UserGlucose, APersonLoadUnderALockLeavesEveryViewInStep)
{
    TMainFixture fixture;
    const qint64 anna = fixture.AddUserWithDevice(QStringLiteral("OTHER0001"));
    const qint64 bert = fixture.AddUserWithDevice(QStringLiteral("OTHER0002"));
    TOtherProgram::SetBusyTimeout(50);
    MsgRouter->Notify(enUserSelect, anna);
    auto& card = *VMList->Get<TvmUserInfo>();
    auto& report = *VMList->Get<TvmGlucoseChart>();
    ASSERT_TRUE(Page().UserAssgiend());
    ASSERT_TRUE(card.UserAssgiend());
    ASSERT_NE(report.ShownUser(), nullptr);
    int told = 0;
    Page().SetOnUserAssigned([&] { ++told; });
    card.SetOnUserAssigned([&] { ++told; });

    TOtherProgram other;
    other.Exec(QStringLiteral("UPDATE users SET FirstName = 'Cilla' WHERE ID = %1").arg(anna));
    other.Hold();
    for (const auto& key : {enUserSelect, enUserAssigned, enUserUpdated}) {
        SCOPED_TRACE(key.Text);
        EXPECT_THROW(MsgRouter->Notify(key, bert), ESQLiteException);
        ASSERT_TRUE(Page().UserAssgiend());
        EXPECT_EQ(Page().User()->ID(), anna);
        EXPECT_EQ(Page().FullName(), "Anna Virtanen");
        ASSERT_TRUE(card.UserAssgiend());
        EXPECT_EQ(card.User()->ID(), anna);
        ASSERT_NE(report.ShownUser(), nullptr);
        EXPECT_EQ(report.ShownUser()->ID(), anna);
        EXPECT_EQ(told, 0);
    }
    other.Release();

    MsgRouter->Notify(enUserSelect, anna);
    EXPECT_EQ(Page().FullName(), "Cilla Virtanen");
    EXPECT_EQ(card.User()->FirstName(), "Cilla");
    ASSERT_NE(report.ShownUser(), nullptr);
    EXPECT_EQ(report.ShownUser()->FirstName(), "Cilla");
    Page().SetOnUserAssigned(nullptr);
    card.SetOnUserAssigned(nullptr);
}

TEST(UserGlucose, ExportPassesTheButtonsFormatAndEndsTheReport)
{
    TMainFixture fixture;
    TFixtureSubscriptions standIns;
    QList<int> formats;
    standIns.StandIn(enGlucoseExportDlgOpen, [&](const TGlucoseExportInfo& AInfo) {
        formats << TOutputFmtHelper::ToInteger(AInfo.OutputFmt);
        return true;
    });
    QStringList seen;
    TFixtureSubscriptions recorders;
    for (const auto& key : {enGlucoseReportDlgBegin, enGlucoseReportDlgEnd})
        recorders.On(key, [&seen, key] { seen << key.Name(); });
    EXPECT_TRUE(Page().LoadExportDlgForm(1));
    EXPECT_TRUE(Page().LoadExportDlgForm(0));
    EXPECT_EQ(formats, (QList<int>{1, 0}));
    EXPECT_EQ(seen.mid(0, 2), (QStringList{"enGlucoseReportDlgBegin", "enGlucoseReportDlgEnd"}));
}

// Another program changed the person's name and targets while the page was open, then deleted the
// person: the report, the export and the chart's target range open on the person as stored now,
// and on a person gone they name the person and open nothing.
TEST(UserGlucose, ReportExportAndTargetsOpenOnThePersonAsStoredNow)
{
    TMainFixture fixture;
    TFixtureSubscriptions standIns;
    const auto& report = *VMList->Get<TvmGlucoseReportDlg>();
    const auto& statistics = *VMList->Get<TvmGlucoseAnalyser>();
    auto& chart = *VMList->Get<TvmGlucoseChart>();
    QStringList opened;
    // What a report or an export opened now reads: its name and targets, the statistics' targets.
    const auto reportSees = [&] {
        opened << QStringLiteral("%1 %2-%3, counted by %4-%5, page shows %6")
                      .arg(report.Name())
                      .arg(report.HypoMgdL())
                      .arg(report.HyperMgdL())
                      .arg(statistics.HypoMgdL())
                      .arg(statistics.HyperMgdL())
                      .arg(Page().FullName());
    };
    const QString asStored = QStringLiteral("Cilla Lund 65-210, counted by 65-210, page shows Cilla Lund");
    standIns.StandIn(enGlucoseExportDlgOpen, [&] {
        reportSees();
        return true;
    });
    standIns.StandIn(enUserEditHypoHyperDlgOpen, [&](const TUser* user) {
        opened << QStringLiteral("%1 %2 %3-%4")
                      .arg(user->FirstName(), user->LastName())
                      .arg(user->Hypo())
                      .arg(user->Hyper());
        return false;
    });
    standIns.On(enGlucoseReportDlgOpen, reportSees);
    const struct
    {
        const char* name;
        std::function<void()> open;
        QString sees;
        const char* gone;   // named as the page last loaded the person
    } openers[] = {
        {"report", [] { Page().LoadReportDlgForm(); }, asStored, "Cilla Lund"},
        {"export", [] { Page().LoadExportDlgForm(1); }, asStored, "Cilla Lund"},
        {"target range", [&] { chart.OpenTargetGlucoseDlg(); }, QStringLiteral("Cilla Lund 65-210"), "Anna Virtanen"},
    };
    int n = 0;
    for (const auto& o : openers) {
        SCOPED_TRACE(o.name);
        const qint64 id = fixture.AddUserWithDevice(QStringLiteral("OTHER000%1").arg(++n));
        MsgRouter->Notify(enUserSelect, id);
        ASSERT_NE(report.ShownUser(), nullptr);
        TOtherProgram other;
        other.Exec(QStringLiteral(
            "UPDATE users SET FirstName = 'Cilla', LastName = 'Lund', Hypo = 65, Hyper = 210 WHERE ID = %1")
                       .arg(id));
        opened.clear();
        o.open();
        EXPECT_EQ(opened, QStringList {o.sees});

        other.Exec(QStringLiteral("DELETE FROM devices WHERE UserID = %1; DELETE FROM users WHERE ID = %1").arg(id));
        opened.clear();
        try {
            o.open();
            ADD_FAILURE() << "a deleted person is not shown silently";
        } catch (const EUserNotStored& e) {
            EXPECT_EQ(e.Message(),
                QStringLiteral("The user \"%1\" no longer exists in the database.").arg(QString::fromLatin1(o.gone)));
        }
        EXPECT_TRUE(opened.isEmpty()) << opened.join('\n').toStdString();
    }
}

// A person's way through the program with the real windows and units: the login, a download from a
// meter nobody has yet, "Create New User" or "Add to existing user", and the meter's next downloads
// landing in that person's records, once.
#include "view/_v.Main.h"

#include "ProgramWindows.h"
#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "platform/SQLite.h"
#include "support/DialogAnswer.h"
#include "support/ScriptedMeter.h"
#include "support/UnitsFixture.h"
#include "view/_frDate.h"
#include "view/_v.Glucose.Analyser.h"
#include "view/_v.Glucose.Chart.h"
#include "view/_v.Glucose.Logbook.h"
#include "view/_v.Glucose.SingleView.h"
#include "view/_v.Glucose.TabView.h"
#include "view/_v.User.EditDlg.h"
#include "view/_v.User.Glucose.h"
#include "view/_v.User.Info.h"
#include "view/_v.UserList.Form.h"
#include "view/_v.UserList.Grid.h"
#include "view/_v.UserList.SelectDlg.h"
#include "view/mvw.Openers.h"
#include "view/mvw.vForm.Owner.h"
#include "viewmodel/vm.Glucose.Logbook.h"
#include "viewmodel/vm.Main.h"
#include "viewmodel/vm.User.Glucose.h"
#include "support/TestWait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

const QString kFactoryIDCode = QString(32, QLatin1Char('A'));

// The program's windows with what the flows ask of them.
struct TProgram : TProgramWindows
{
    bool ReadingsShown() const { return Shown() == Page; }
    bool PersonShown() const { return ReadingsShown() && VMList->Get<TvmUserGlucose>()->UserAssgiend(); }
    QString HeaderName() const { return Page->findChild<QLabel*>("LabelUserName")->text(); }
    QToolButton* PageButton(const char* AName) const { return Page->findChild<QToolButton*>(AName); }
    bool CableBar() const { return Main->findChild<QWidget*>("PanelCP210x")->isVisible(); }
    // Readings the glucose views were last handed.
    int ViewReadings() const
    {
        const IGlucoseAdaterPtr g = VMList->Get<TvmGlucoseLogbook>()->Glucoses();
        return g ? g->Count() : -1;
    }
};

void AddReadings(TScriptedMeter& AMeter, int AFirst, int ACount)
{
    const QDateTime start(QDate(2024, 4, 1), QTime(6, 30));
    for (int i = AFirst; i < AFirst + ACount; ++i)
        AMeter.AddGlucose(start.addSecs(i * 3600), 80 + 3 * i, i % 2 ? 0x10 : 0x20);
}

// One whole transaction of the meter, and the program's answer to it.
bool Download(TScriptedMeter& AMeter)
{
    AMeter.StartTransaction();
    const bool done = ProcessEventsUntil([&] { return !AMeter.Busy(); }, kTestWaitMs);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    return done && AMeter.Completed();
}

template <class T> T* OpenWindow(const char* AName)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible() && (!AName || w->objectName() == QLatin1String(AName)))
            return t;
    return nullptr;
}

// Fills what a new person needs, as typed; OK is then enabled.
void FillNewPerson(TvUserEdigDlg& ADialog, const char* AFirst, const char* ALast)
{
    const auto type = [&](const char* AName, const QString& AText) {
        auto* edit = ADialog.findChild<QLineEdit*>(AName);
        edit->setFocus();
        QTest::keyClicks(edit, AText);
    };
    type("EditFirstName", QString::fromLatin1(AFirst));
    type("EditLastName", QString::fromLatin1(ALast));
    type("EditHeight", QStringLiteral("170"));
    type("EditWeight", QStringLiteral("64"));
    ADialog.findChild<TfrDate*>("frDateBirth")->SetDate(EncodeDateTime(1979, 3, 14, 0, 0, 0, 0));
    ADialog.findChild<TfrDate*>("frDateDiabeticSince")->SetDate(EncodeDateTime(2001, 9, 1, 0, 0, 0, 0));
    ProcessEventsUntil([&] { return ADialog.findChild<QPushButton*>("ButtonOk")->isEnabled(); }, kTestWaitMs);
}

void ClickOk(QWidget& ADialog)
{
    auto* ok = ADialog.findChild<QPushButton*>("ButtonOk");
    EXPECT_TRUE(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
}

int StoredReadings(qint64 AUserID) { return static_cast<int>(TDB::ListByUser<TGlucose>(AUserID).size()); }
int StoredUsers() { return static_cast<int>(TDB::List<TUser>(false).size()); }

} // namespace

// A meter with its factory ID is given one, its readings are shown unassigned, "Create New User"
// stores them for the new person, and the meter's later downloads (one of them while the dialog
// is open) land in that person, each reading once.
TEST(MainWindowFlow, NewMeterCreateNewUserThenItsNextDownloadsLandInThatPerson)
{
    TScriptedMeter meter;
    ASSERT_TRUE(meter.IsOpen());
    meter.SetID(QStringLiteral("123456"));
    meter.SetIDCode(kFactoryIDCode);
    meter.SetAnswerTimeoutMs(5000);
    AddReadings(meter, 0, 12);
    TProgram p;
    ASSERT_FALSE(p.CableBar());
    const TDetectedDevice cable = p.Units.Devices->AddCable(meter.SlavePath());
    EXPECT_TRUE(p.CableBar()) << "the cable notice bar while the cable is attached";

    // First call: no ID yet, the write-ID window opens; the next call writes one and shows the
    // readings unassigned.
    ASSERT_TRUE(Download(meter));
    auto* writeID = OpenWindow<QWidget>("vDeviceWriteIDDlg");
    ASSERT_NE(writeID, nullptr);
    ASSERT_TRUE(Download(meter));
    ASSERT_FALSE(meter.WrittenIDCode().isEmpty());
    ASSERT_NE(meter.WrittenIDCode(), kFactoryIDCode);
    ClickOk(*writeID);
    EXPECT_TRUE(p.ReadingsShown());
    EXPECT_FALSE(p.PersonShown());
    EXPECT_EQ(p.ViewReadings(), 12);
    EXPECT_TRUE(p.PageButton("ButtonCreateNewUser")->isVisible());
    EXPECT_TRUE(p.PageButton("ButtonCreateNewUser")->isEnabled());
    EXPECT_EQ(StoredUsers(), 0) << "nothing stored before the person confirms";

    // The meter (now with its ID) calls again with two readings more while the dialog is open.
    AddReadings(meter, 12, 2);
    const TDialogAnswer edit = TDialogAnswer::Run<TvUserEdigDlg>([&](TvUserEdigDlg& d) {
        FillNewPerson(d, "Ilona", "Virtanen");
        EXPECT_TRUE(Download(meter));
        EXPECT_EQ(VMList->Get<TvmMain>()->PendingDownloads(), 1) << "kept until the dialog has closed";
        ClickOk(d);
    });
    QTest::mouseClick(p.PageButton("ButtonCreateNewUser"), Qt::LeftButton);
    ASSERT_TRUE(edit.Answered());
    ProcessEventsUntil([&] { return VMList->Get<TvmMain>()->PendingDownloads() == 0; }, kTestWaitMs);

    const auto users = TDB::List<TUser>(true);
    ASSERT_EQ(users.size(), 1u);
    const TUser& person = *users[0];
    ASSERT_EQ(person.Devices().size(), 1u);
    EXPECT_EQ(person.Devices()[0]->DeviceIDCode(), meter.WrittenID() + meter.WrittenIDCode())
        << "the meter is stored under the ID it was given";
    EXPECT_EQ(StoredReadings(person.ID()), 14);
    EXPECT_TRUE(p.PersonShown());
    EXPECT_EQ(p.HeaderName(), "Ilona Virtanen");
    EXPECT_EQ(p.ViewReadings(), 14);

    // Its next download: the same person, nothing twice.
    AddReadings(meter, 14, 1);
    ASSERT_TRUE(Download(meter));
    EXPECT_TRUE(p.PersonShown()) << "not shown as unknown again";
    EXPECT_EQ(p.HeaderName(), "Ilona Virtanen");
    EXPECT_EQ(StoredReadings(person.ID()), 15);
    EXPECT_EQ(p.ViewReadings(), 15);
    EXPECT_EQ(StoredUsers(), 1);
    EXPECT_EQ(TDB::List<TDevice>(false).size(), 1u);

    p.Units.Devices->Remove(cable);
    EXPECT_FALSE(p.CableBar()) << "the bar goes with the cable";
}

// A second meter, unknown to the program, is added to a person who has a meter already: the person
// then has both meters' readings, and the second meter's next download lands there too.
TEST(MainWindowFlow, UnknownMeterAddToExistingUserThenItsNextDownloadLandsThere)
{
    TScriptedMeter first, second;
    ASSERT_TRUE(first.IsOpen() && second.IsOpen());
    second.SetID(QStringLiteral("ABCDEF"));
    second.SetIDCode(QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    second.SetAnswerTimeoutMs(5000);
    AddReadings(first, 0, 4);
    AddReadings(second, 100, 6);
    TProgram p;
    int personID = 0;
    {
        TUser user;
        user.SetFirstName(QStringLiteral("Sven"));
        user.SetLastName(QStringLiteral("Lund"));
        user.SetBirthdate(QStringLiteral("1960-05-05 00:00:00.000"));
        user.SetDiabeticSince(QStringLiteral("1990-01-01 00:00:00.000"));
        user.SetHeight(QStringLiteral("180"));
        user.SetWeight(QStringLiteral("80"));
        user.SetHypo(70);
        user.SetHyper(180);
        auto device = std::make_unique<TDevice>();
        device->SetDeviceIDCode(first.ID() + first.IDCode());
        device->SetModel(first.Model());
        user.Devices().push_back(std::move(device));
        DB->UserUpdate(user);
        personID = user.ID();
    }
    TUser other;
    other.SetFirstName(QStringLiteral("Alma"));
    other.SetLastName(QStringLiteral("Berg"));
    DB->UserUpdate(other);
    p.Main->PlaceUserList();

    const TDetectedDevice cable = p.Units.Devices->AddCable(second.SlavePath());
    EXPECT_TRUE(p.CableBar());
    ASSERT_TRUE(Download(second));
    EXPECT_TRUE(second.WrittenID().isEmpty()) << "an ID of its own is kept";
    ASSERT_TRUE(p.ReadingsShown());
    EXPECT_FALSE(p.PersonShown());
    EXPECT_EQ(p.ViewReadings(), 6);

    const TDialogAnswer choose = TDialogAnswer::Run<TvUserListSelectDlg>([&](TvUserListSelectDlg& d) {
        QAbstractItemModel* model = d.Grid()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->index(r, 2).data().toString().startsWith("Sven"))
                d.Grid()->setCurrentIndex(model->index(r, 2));
        ClickOk(d);
    });
    // The edit dialog opens once the selection has closed.
    const TDialogAnswer edit = TDialogAnswer::Run<TvUserEdigDlg>([&](TvUserEdigDlg& e) {
        EXPECT_EQ(e.findChild<QLineEdit*>("EditFirstName")->text(), "Sven");
        ClickOk(e);
    });
    QTest::mouseClick(p.PageButton("ButtonAddExistsUser"), Qt::LeftButton);
    ASSERT_TRUE(choose.Answered());
    ASSERT_TRUE(edit.Answered());

    EXPECT_TRUE(p.PersonShown());
    EXPECT_EQ(p.HeaderName(), "Sven Lund");
    EXPECT_EQ(StoredReadings(personID), 6);
    EXPECT_EQ(p.ViewReadings(), 6);
    EXPECT_EQ(TDB::ListByUser<TDevice>(personID).size(), 2u) << "both meters are the person's";
    EXPECT_EQ(StoredReadings(other.ID()), 0);

    AddReadings(second, 106, 2);
    ASSERT_TRUE(Download(second));
    EXPECT_TRUE(p.PersonShown());
    EXPECT_EQ(p.HeaderName(), "Sven Lund");
    EXPECT_EQ(StoredReadings(personID), 8);
    EXPECT_EQ(p.ViewReadings(), 8);

    // The first meter, on its own cable, lands in the same person.
    p.Units.Devices->Remove(cable);
    EXPECT_FALSE(p.CableBar());
    p.Units.Devices->AddCable(first.SlavePath());
    first.SetAnswerTimeoutMs(5000);
    ASSERT_TRUE(Download(first));
    EXPECT_EQ(p.HeaderName(), "Sven Lund");
    EXPECT_EQ(StoredReadings(personID), 12);
}

// The readings cannot be stored when "Create New User" is confirmed: the person is told, nothing
// stays stored, the download stays with both assign buttons; the next try gives the meter to one
// person.
TEST(MainWindowFlow, AFailedCreateNewUserIsShownAndStoresNothing)
{
    TScriptedMeter meter;
    ASSERT_TRUE(meter.IsOpen());
    meter.SetID(QStringLiteral("654321"));
    meter.SetIDCode(QStringLiteral("00112233445566778899AABBCCDDEEFF"));
    meter.SetAnswerTimeoutMs(5000);
    AddReadings(meter, 0, 5);
    TProgram p;
    p.Units.Devices->AddCable(meter.SlavePath());
    ASSERT_TRUE(Download(meter));
    ASSERT_TRUE(p.ReadingsShown());
    ASSERT_FALSE(p.PersonShown());
    TSQLiteDatabase("db.s3db").ExecSQL(
        "CREATE TRIGGER refuse BEFORE INSERT ON glucoses WHEN NEW.Value = 89 BEGIN SELECT RAISE(ABORT, 'disk refused'); END");

    QString told;
    bool stayedOpen = false;
    {
        const TDialogAnswer edit = TDialogAnswer::Run<TvUserEdigDlg>([&](TvUserEdigDlg& d) {
            FillNewPerson(d, "Kaisa", "Maki");
            const TDialogAnswer failure = TDialogAnswer::Run<QMessageBox>([&](QMessageBox& box) {
                told = box.text();
                box.close();
            });
            ClickOk(d);
            stayedOpen = d.isVisible();
            QTest::mouseClick(d.findChild<QPushButton*>("Button1"), Qt::LeftButton);
        });
        QTest::mouseClick(p.PageButton("ButtonCreateNewUser"), Qt::LeftButton);
        ASSERT_TRUE(edit.Answered());
    }
    EXPECT_TRUE(told.startsWith("The user could not be saved.")) << told.toStdString();
    EXPECT_TRUE(told.contains("disk refused")) << told.toStdString();
    EXPECT_TRUE(stayedOpen) << "the dialog stays for another try";
    EXPECT_EQ(StoredUsers(), 0);
    EXPECT_TRUE(TDB::List<TDevice>(false).empty());
    EXPECT_FALSE(p.PersonShown());
    EXPECT_TRUE(p.PageButton("ButtonCreateNewUser")->isEnabled());
    EXPECT_TRUE(p.PageButton("ButtonAddExistsUser")->isEnabled());

    TSQLiteDatabase("db.s3db").ExecSQL("DROP TRIGGER refuse");
    const TDialogAnswer edit = TDialogAnswer::Run<TvUserEdigDlg>([&](TvUserEdigDlg& d) {
        FillNewPerson(d, "Kaisa", "Maki");
        ClickOk(d);
    });
    QTest::mouseClick(p.PageButton("ButtonCreateNewUser"), Qt::LeftButton);
    ASSERT_TRUE(edit.Answered());
    ASSERT_EQ(StoredUsers(), 1);
    std::unique_ptr<TDevice> device;
    ASSERT_NO_THROW(ASSERT_TRUE(DB->DeviceExists(meter.ID() + meter.IDCode(), device))) << "one meter, one person";
    EXPECT_EQ(StoredReadings(device->UserID()), 5);
    EXPECT_TRUE(p.PersonShown());
    EXPECT_EQ(p.HeaderName(), "Kaisa Maki");
}

// The glucose view-model base: reading lists, the targets in force and the value texts.
#include "viewmodel/vm.Glucose.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "support/FixtureSubscriptions.h"
#include "viewmodel/GlucoseFixture.h"

#include <gtest/gtest.h>

namespace {
}

// The view model is taken before the unit changes, yet its maximum follows the new setting, so the
// maximum is read from the current settings on each call rather than fixed when the view model is
// made.
TEST(GlucoseViewModel, BeforeAnyReadingsTheSettingsHold)
{
    TGlucoseFixture fixture;
    // The three arguments are the unit, the low target and the high target, as the texts checked
    // below show (65 and 190).
    fixture.SetSettings(0, 65, 190);
    TvmGlucose& vm = fixture.Logbook();
    EXPECT_FALSE(vm.GlucosesAssigned());
    EXPECT_FALSE(vm.GlucosesFromUser());
    EXPECT_EQ(vm.Count(), 0);
    EXPECT_EQ(vm.HypoStr(), "65");
    EXPECT_EQ(vm.HyperStr(), "190");
    EXPECT_FLOAT_EQ(vm.GlucoseMax(), 600.0f);
    fixture.SetSettings(1, 65, 190);
    // The unit setting 1 is the one that turns 100 into "5,6" in the Finnish case further down,
    // and here it turns the 600 maximum into this figure.
    EXPECT_FLOAT_EQ(vm.GlucoseMax(), 33.314827f);
}

TEST(GlucoseViewModel, StoredReadingsAreJudgedByTheirOwnersTargetsAndDownloadsByTheSettings)
{
    TGlucoseFixture fixture;
    fixture.SetSettings(0, 70, 180);
    // The readings are stored newest first, with their own targets of 80 and 160, which differ
    // from the settings' 70 and 180, so each check shows whose targets are in force.
    const qint64 id = fixture.StoreUser({{March(2), 100}, {March(1), 90}}, 80, 160);
    fixture.ShowUser(id);
    TvmGlucose& vm = fixture.Chart();
    EXPECT_TRUE(vm.GlucosesFromUser());
    EXPECT_EQ(vm.Count(), 2);
    // The March(1) reading of 90 comes first, although it was stored second, so the list is sorted
    // by time and not by the order of storing.
    EXPECT_EQ(vm.GetValue(0), 90) << "oldest first";
    EXPECT_EQ(vm.HypoMgdL(), 80);
    EXPECT_EQ(vm.HyperStr(), "160");

    // The same view model now shows a download, and its targets fall back to the settings' 70 and
    // 180 without any user notification.
    fixture.ShowDownload({{March(3), 120}});
    EXPECT_FALSE(vm.GlucosesFromUser());
    EXPECT_EQ(vm.HypoMgdL(), 70);
    EXPECT_EQ(vm.HyperStr(), "180");
}

TEST(GlucoseViewModel, SavedUserRetargetsOnlyWhileItsReadingsAreShown)
{
    TGlucoseFixture fixture;
    fixture.SetSettings(0, 70, 180);
    const qint64 id = fixture.StoreUser({{March(1), 100}}, 80, 160);
    int updated = 0, before = 0;
    TvmGlucose& vm = fixture.Logbook();
    vm.SetOnUserUpdated([&] { ++updated; });
    fixture.ShowUser(id);

    auto user = TDB::Get<TUser>(id, true);
    user->SetHypo(60);
    DB->UserUpdate(*user);
    // The update is stored before the notification is sent, so the view model's reload reads the
    // new low target of 60 and fires the user-updated callback once.
    MsgRouter->Notify(enUserUpdated, id);
    EXPECT_EQ(vm.HypoMgdL(), 60);
    EXPECT_EQ(updated, 1);

    fixture.ShowDownload({{March(3), 120}});
    (void)before;
    // With a download shown, the same notification still reloads the user copy (60), but it leaves
    // the targets alone and does not fire the callback, so the counter stays at 1.
    MsgRouter->Notify(enUserUpdated, id);
    EXPECT_EQ(vm.HypoMgdL(), 70) << "a download keeps the settings' targets";
    EXPECT_EQ(updated, 1);
    ASSERT_NE(vm.User(), nullptr);
    EXPECT_EQ(vm.User()->Hypo(), 60) << "the user copy is reloaded all the same";
}

// A person edited from the user list while another person's readings are shown: only the shown
// person's own update changes the targets, the colours, the statistics and the target dialog.
TEST(GlucoseViewModel, OnlyTheShownPersonsUpdateRetargetsTheShownReadings)
{
    TGlucoseFixture fixture;
    fixture.SetSettings(0, 70, 180);
    // Both readings, 90 and 150, lie inside the shown person's 80 to 160, so at the start no point
    // is below target.
    const qint64 shown = fixture.StoreUser({{March(1), 90}, {March(2), 150}}, 80, 160);
    const qint64 other = fixture.StoreUser({{March(1), 100}}, 70, 180);
    fixture.ShowUser(shown);
    int updated = 0;
    fixture.Chart().SetOnUserUpdated([&] { ++updated; });
    // Each save stores the new targets first and only then notifies, so every view model that
    // reloads on the notification sees the saved values.
    const auto save = [](qint64 AID, int AHypo, int AHyper) {
        auto user = TDB::Get<TUser>(AID, false);
        user->SetHypo(AHypo);
        user->SetHyper(AHyper);
        DB->UserUpdate(*user);
        MsgRouter->Notify(enUserUpdated, AID);
    };
    // All three view models must agree on the shown person and its targets; ABelow is the number
    // of readings expected under the low target, which decides the colour of chart point 0 (the
    // oldest reading, 90).
    const auto expectTargets = [&](int AHypo, int AHyper, int ABelow, const char* AWhen) {
        for (TvmGlucose* vm : std::initializer_list<TvmGlucose*>{&fixture.Logbook(), &fixture.Chart(), &fixture.Analyser()}) {
            SCOPED_TRACE(vm == &fixture.Logbook() ? "logbook" : vm == &fixture.Chart() ? "chart" : "analyser");
            EXPECT_EQ(vm->HypoMgdL(), AHypo) << AWhen;
            EXPECT_EQ(vm->HyperMgdL(), AHyper) << AWhen;
            EXPECT_EQ(vm->HypoStr(), QString::number(AHypo)) << AWhen;
            ASSERT_NE(vm->ShownUser(), nullptr) << AWhen;
            EXPECT_EQ(vm->ShownUser()->ID(), shown) << AWhen;
        }
        EXPECT_EQ(fixture.Chart().PointColor(0), ABelow ? TvmGlucoseChart::ColorHypo : TvmGlucoseChart::ColorInRange) << AWhen;
        EXPECT_EQ(fixture.Analyser().LogAnalysis().Hypo.TotalCnt(), ABelow) << AWhen;
    };
    expectTargets(80, 160, 0, "shown");

    // If another person's 95 and 140 were taken, 90 would fall below and 150 above; the unchanged
    // checks and the callback count of zero show that the save is ignored.
    save(other, 95, 140);
    expectTargets(80, 160, 0, "another person saved");
    EXPECT_EQ(updated, 0);
    int edited = -1;
    TFixtureSubscriptions standIn;
    standIn.StandIn(enUserEditHypoHyperDlgOpen, [&](TUser* AUser) {
        edited = AUser->ID();
        return false;
    });
    fixture.Chart().OpenTargetGlucoseDlg();
    standIn.End();
    EXPECT_EQ(edited, shown) << "the chart's target dialog edits the shown person";

    // The new targets of 100 to 170 put the 90 reading below target, so point 0 turns to the low
    // colour and the analysis counts one low, while 150 stays in range.
    save(shown, 100, 170);
    expectTargets(100, 170, 1, "the shown person saved");
    EXPECT_EQ(updated, 1);
}

// The preferences' targets change: every view takes the targets in force for the shown list at
// once, the settings' for a download and the person's own for stored readings.
TEST(GlucoseViewModel, APreferencesTargetsChangeReachesEveryViewAtOnce)
{
    // With the settings moved to 100 and 120, a download has 90 below and 150 above, which gives
    // one of each; a stored person keeps 80 to 160, where both readings are in range, which gives
    // none.
    const struct { const char* name; bool person; int hypo; int hyper; int below; quint32 colour; } cases[] = {
        {"download", false, 100, 120, 1, TvmGlucoseChart::ColorHypo},
        {"stored person", true, 80, 160, 0, TvmGlucoseChart::ColorInRange},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TGlucoseFixture fixture;
        fixture.SetSettings(0, 70, 180);
        const std::vector<TReading> readings{{March(1), 90}, {March(2), 150}};
        if (c.person)
            fixture.ShowUser(fixture.StoreUser(readings, 80, 160));
        else
            fixture.ShowDownload(readings);
        // The option is changed and saved before the notification, so every view model reads the
        // new targets when it handles the notification.
        DB->Option().SetHypo(100);
        DB->Option().SetHyper(120);
        DB->OptionUpdate();
        MsgRouter->Notify(enPreferencesChanged);
        for (TvmGlucose* vm : std::initializer_list<TvmGlucose*>{&fixture.Logbook(), &fixture.Chart(), &fixture.Analyser()}) {
            SCOPED_TRACE(vm == &fixture.Logbook() ? "logbook" : vm == &fixture.Chart() ? "chart" : "analyser");
            EXPECT_EQ(vm->HypoMgdL(), c.hypo) << c.name;
            EXPECT_EQ(vm->HyperMgdL(), c.hyper) << c.name;
            EXPECT_EQ(vm->HypoStr(), QString::number(c.hypo)) << c.name;
            EXPECT_EQ(vm->HyperStr(), QString::number(c.hyper)) << c.name;
        }
        EXPECT_FLOAT_EQ(fixture.Chart().Hypo(), static_cast<float>(c.hypo)) << c.name << ": the chart's band";
        EXPECT_EQ(fixture.Chart().PointColor(0), c.colour) << c.name;
        EXPECT_EQ(fixture.Analyser().LogAnalysis().Hypo.TotalCnt(), c.below) << c.name;
        // Only the download case counts the 150 reading as high, because only there is the high
        // target 120.
        EXPECT_EQ(fixture.Analyser().LogAnalysis().Hyper.TotalCnt(), c.person ? 0 : 1) << c.name;
    }
}

TEST(GlucoseViewModel, SettingsTargetChangeAnnouncedOnlyForUnassignedReadings)
{
    TGlucoseFixture fixture;
    fixture.SetSettings(0, 70, 180);
    int announced = 0;
    TvmGlucose& vm = fixture.Logbook();
    // The method name is used exactly as the view model spells it.
    vm.SetOnPereferencesTargetGlucoseChagned([&] { ++announced; });
    fixture.ShowDownload({{March(3), 120}});
    DB->Option().SetHypo(75);
    MsgRouter->Notify(enPreferencesTargetGlucoseChanged);
    EXPECT_EQ(vm.HypoMgdL(), 75);
    EXPECT_EQ(announced, 1);
    // After a stored person is shown, a further settings notification does not fire the callback,
    // so the count stays at 1.
    fixture.ShowUser(fixture.StoreUser({{March(1), 100}}));
    MsgRouter->Notify(enPreferencesTargetGlucoseChanged);
    EXPECT_EQ(announced, 1);
}

TEST(GlucoseViewModel, ValueEventAndDateTexts)
{
    TGlucoseFixture fixture;
    fixture.SetSettings(0, 70, 180);
    // Each reading is given as its time, its value and its event flags; the flags pick the event
    // texts listed in rows.
    fixture.ShowDownload({{March(1, 8), 5, 0x30}, {March(1, 9), 10, 0x02}, {March(1, 10), 600, 0x04}, {March(1, 23, 59), 601, 0x20},
                    {March(2, 0, 0), 100, 0x12}});
    TvmGlucose& vm = fixture.Logbook();
    struct Row { const char* value; const char* event; };
    // A value of 5 shows as "Lo" and 601 as "Hi", while 10 and 600 are still shown as numbers, so
    // the list texts clamp only outside 10 to 600.
    const Row rows[] = {{"Lo", "Pre-meal"}, {"10", "CS"}, {"600", ""}, {"Hi", "Post-meal"}, {"100", "Pre-meal"}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(vm.GetValueStr(i), rows[i].value) << i;
        EXPECT_EQ(vm.GetEventStr(i), rows[i].event) << i;
    }
    // Unlike the list texts, the plain conversion does not clamp, so 5 and 601 come back as
    // numbers.
    EXPECT_EQ(vm.CvrtValue(5), "5");
    EXPECT_EQ(vm.CvrtValue(601), "601");
    EXPECT_EQ(vm.GetDateStr(3), "03/01/2024");
    EXPECT_EQ(vm.GetDate(3), EncodeDate(2024, 3, 1)) << "a reading at 23:59 belongs to its own day";
    EXPECT_EQ(vm.GetDateTimeStr(3), "2024-03-01 23:59:00.000");
}

TEST(GlucoseViewModel, MmolLTextsAndDeviationsUseTheLanguagesSeparator)
{
    TGlucoseFixture fixture(3);   // Finnish
    // Unit 1 with the Finnish language gives texts in that unit with a comma as the decimal
    // separator.
    fixture.SetSettings(1, 70, 180);
    fixture.ShowDownload({{March(1), 100}, {March(2), 5}});
    TvmGlucose& vm = fixture.Logbook();
    EXPECT_EQ(vm.GetValueStr(0), "5,6");
    // The "Lo" clamp applies in this unit too; 5 is below the shown range whatever the unit.
    EXPECT_EQ(vm.GetValueStr(1), "Lo");
    EXPECT_EQ(vm.CvrtValue(100), "5,6");
    EXPECT_EQ(vm.CvrtValue(100.0f), "5,6") << "the deviation text takes the language's separator too";
    fixture.SetSettings(0, 70, 180);
    // In unit 0 the float overload keeps one decimal place, so the deviation 70 becomes "70,0".
    EXPECT_EQ(vm.CvrtValue(70.0f), "70,0");
    // A unit value the view model does not handle gives an empty value text and a maximum of zero.
    fixture.SetSettings(2, 70, 180);
    EXPECT_EQ(vm.CvrtValueStr(100), "");
    EXPECT_FLOAT_EQ(vm.GlucoseMax(), 0.0f);
}

// Each view model keeps a copy of the shown person for the targets, the name and the meters; the
// readings reach it through the list only, so the copy must hold everything but them.
TEST(GlucoseViewModel, ShownPersonCopyHoldsKeyTargetsAndMetersButNoReadings)
{
    TGlucoseFixture fixture;
    fixture.SetSettings(0, 70, 180);
    // The three readings are stored out of time order, with the person's own targets of 85 and
    // 165.
    const qint64 id = fixture.StoreUser({{March(2), 100}, {March(1), 90}, {March(3), 250}}, 85, 165);
    {
        auto user = TDB::Get<TUser>(id, true);
        user->SetLastName(QStringLiteral("Berg"));
        auto device = std::make_unique<TDevice>();
        device->SetDeviceIDCode(QStringLiteral("ID-1"));
        device->SetSerialNo(QStringLiteral("SN-7"));
        user->Devices().push_back(std::move(device));
        // The last name and one meter are added to the stored person before it is shown, so the
        // copy must bring back both.
        DB->UserUpdate(*user);
    }
    fixture.ShowUser(id);
    for (TvmGlucose* vm : std::initializer_list<TvmGlucose*>{&fixture.Logbook(), &fixture.Chart(), &fixture.Analyser()}) {
        SCOPED_TRACE(vm == &fixture.Logbook() ? "logbook" : vm == &fixture.Chart() ? "chart" : "analyser");
        ASSERT_NE(vm->User(), nullptr);
        EXPECT_EQ(vm->User()->ID(), id);
        EXPECT_EQ(vm->User()->FirstName(), "Anna");
        EXPECT_EQ(vm->User()->LastName(), "Berg");
        EXPECT_EQ(vm->User()->Hypo(), 85);
        EXPECT_EQ(vm->User()->Hyper(), 165);
        ASSERT_EQ(vm->User()->Devices().size(), 1u);
        EXPECT_EQ(vm->User()->Devices()[0]->SerialNo(), "SN-7");
        // The copy holds no readings; the three values reach the view model only through Count and
        // GetValue, in time order (90 first, 250 last).
        EXPECT_TRUE(vm->User()->Glucoses().empty()) << "the readings are not loaded twice";
        EXPECT_EQ(vm->HypoMgdL(), 85);
        EXPECT_EQ(vm->HyperStr(), "165");
        ASSERT_EQ(vm->Count(), 3);
        EXPECT_EQ(vm->GetValue(0), 90);
        EXPECT_EQ(vm->GetValue(2), 250);
    }
    // A saved change reaches the copies the same way.
    auto user = TDB::Get<TUser>(id, true);
    user->SetHyper(200);
    DB->UserUpdate(*user);
    // After the reload the high target is 200, the meter is still on the copy and the list still
    // holds 3 readings, so a reload replaces the targets without dropping the meters or the list.
    MsgRouter->Notify(enUserUpdated, id);
    EXPECT_EQ(fixture.Chart().HyperMgdL(), 200);
    EXPECT_EQ(fixture.Chart().User()->Devices().size(), 1u);
    EXPECT_EQ(fixture.Chart().Count(), 3);
}

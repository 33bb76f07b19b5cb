// No meter is served behind the password prompt: device changes before the login are ignored, and
// the login's DeviceFind looks for the meters that are there by then.
#include "support/FixtureSubscriptions.h"
#include "support/ScriptedMeter.h"
#include "support/UnitsFixture.h"
#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "viewmodel/vm.Main.h"
#include "support/TestWait.h"

#include <gtest/gtest.h>

TEST(MainLogin, DeviceChangesBeforeTheLoginAreIgnoredThenTheMeterIsFound)
{
    TScriptedMeter meter;
    ASSERT_TRUE(meter.IsOpen()) << meter.OpenError().toStdString();
    meter.AddGlucose(QDateTime(QDate(2024, 3, 1), QTime(7, 0)), 101, 0x20);
    // Starting the units alone stands for the program at its password prompt, where DeviceFind has
    // not yet been called.
    TUnitsFixture fixture;
    TvmMain& vm = *VMList->Get<TvmMain>();
    int barCalls = 0;
    vm.SetOnDeviceChange([&] { ++barCalls; });
    QStringList sent;
    TFixtureSubscriptions recorders;
    recorders.On(enDeviceChange, [&] { sent << QStringLiteral("change"); });
    recorders.On(enGlucoseFromDevice, [&] { sent << QStringLiteral("shown"); });

    fixture.Devices->AddCable(meter.SlavePath());
    EXPECT_EQ(barCalls, 0);
    EXPECT_TRUE(sent.isEmpty());
    // Either no socket was made or it is not listening.
    EXPECT_TRUE(!fixture.Socket().Socket() || !fixture.Socket().Socket()->Listen()) << "the cable is not opened";
    meter.StartTransaction();
    // The condition is never true, so this simply processes events for 300 ms, giving a download
    // time to happen if one were served.
    ProcessEventsUntil([&] { return false; }, 300);
    EXPECT_FALSE(sent.contains("shown")) << "no download behind the prompt";

    // Stands for the login, which finds the cable that is already plugged in.
    vm.DeviceFind();
    EXPECT_EQ(barCalls, 1);
    EXPECT_TRUE(vm.CP210xConnected());
    EXPECT_EQ(sent, QStringList{"change"});
    // Waits until the meter is idle so the new transaction does not overlap the one started before
    // the login.
    ProcessEventsUntil([&] { return !meter.Busy(); }, kTestWaitMs);
    meter.StartTransaction();
    EXPECT_TRUE(ProcessEventsUntil([&] { return sent.contains("shown"); }, kTestWaitMs));
}

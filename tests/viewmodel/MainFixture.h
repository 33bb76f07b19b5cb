#pragma once
// The controller's test fixture: the program's start-up (TUnitsFixture) with the device socket over a
// test device source, and a scripted meter for the cable. It records what the controller sends on
// the router and how each transaction ended.
#include "device/mDeviceSocket.h"
#include "model/_svc.DB.h"
#include "support/FixtureSubscriptions.h"
#include "support/ScriptedMeter.h"
#include "support/TestDeviceSource.h"
#include "support/TestWait.h"
#include "support/UnitsFixture.h"
#include "viewmodel/vm.Main.h"

#include <QStringList>

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class TMainFixture
{
public:
    // ALinks: the links the device socket makes (the real cable and reader links when none).
    explicit TMainFixture(TDeviceSocket::TLinkFactory ALinks = nullptr);
    ~TMainFixture();

    TvmMain& Main() const;
    TDeviceSocket& Socket() const;

    // A stored user with one device of this ID code; returns the user's key.
    qint64 AddUserWithDevice(const QString& deviceIDCode, int model = 0x30);
    // A stored device whose user does not exist.
    void AddOrphanDevice(const QString& deviceIDCode);
    int StoredReadings(qint64 userID) const;
    // Makes every later database operation fail.
    void BreakDatabase();
    bool ErrorLogged(const QString& text) const;

    // Cable: the scripted meter on a pseudo-terminal arrives as a cable; one transaction.
    QString MeterDeviceIDCode() const { return Meter.ID() + Meter.IDCode(); }
    void AttachCable();
    bool RunCable(int timeoutMs = kTestWaitMs);
    // Waits until one more transaction has ended.
    bool WaitForEnd(int timeoutMs = kTestWaitMs);

    TScriptedMeter Meter;        // outlives the device socket, which may have its port open
    TUnitsFixture Units;
    const std::shared_ptr<TTestDeviceSource> Devices = Units.Devices;
    QStringList Sent;            // router keys the controller sent, in order
    qint64 AssignedUser = -1;
    int ShownCount = -1;         // readings in the last list handed to the views
    std::vector<std::pair<TPacketScenario, bool>> Ends;
    // The controller's step right after each end, before the reader's next contact can move it.
    std::vector<THcpSequence> StepsAfterEnds;
    // The step right after the first end of scenario s that happened; hsNone when there was none.
    THcpSequence StepAfterEnd(TPacketScenario s) const;

private:
    TFixtureSubscriptions FSubscriptions;   // after the units: it ends first
    // Errors may be logged from the reader's worker thread.
    mutable std::mutex FErrorsLock;
    QStringList FErrors;
};

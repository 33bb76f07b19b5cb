#pragma once
// The controller's test bench: the program's start-up (TUnitsBench) with the device socket over a
// test device source, and a scripted meter for the cable. It records what the controller sends on
// the router and how each transaction ended.
#include "device/mDeviceSocket.h"
#include "model/_svc.DB.h"
#include "support/ScriptedMeter.h"
#include "support/TestDeviceSource.h"
#include "support/UnitsBench.h"
#include "viewmodel/vm.Main.h"

#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class TMainBench
{
public:
    // ALinks: the links the device socket makes (the real cable and reader links when none).
    explicit TMainBench(TDeviceSocket::TLinkFactory ALinks = nullptr);
    ~TMainBench();

    TvmMain& Main() const;
    TDeviceSocket& Socket() const;

    // A stored user with one device of this ID code; returns the user's key.
    int AddUserWithDevice(const QString& deviceIDCode, int model = 0x30);
    // A stored device whose user does not exist.
    void AddOrphanDevice(const QString& deviceIDCode);
    int StoredReadings(int userID) const;
    // Makes every later database operation fail.
    void BreakDatabase();
    bool ErrorLogged(const QString& text) const;

    // Cable: the scripted meter on a pseudo-terminal arrives as a cable; one transaction.
    QString MeterDeviceIDCode() const { return Meter.ID() + Meter.IDCode(); }
    void AttachCable();
    bool RunCable(int timeoutMs = 5000);
    // Waits until one more transaction has ended.
    bool WaitForEnd(int timeoutMs = 5000);

    TScriptedMeter Meter;        // outlives the device socket, which may have its port open
    TUnitsBench Units;
    const std::shared_ptr<TTestDeviceSource> Devices = Units.Devices;
    QStringList Sent;            // router keys the controller sent, in order
    int AssignedUser = -1;
    int ShownCount = -1;         // readings in the last list handed to the views
    std::vector<std::pair<TPacketScenario, bool>> Ends;
    // The controller's step right after each end, before the reader's next contact can move it.
    std::vector<THcpSequence> StepsAfterEnds;
    QStringList Errors;

private:
    std::vector<TMsgProc> FRecorders;
};

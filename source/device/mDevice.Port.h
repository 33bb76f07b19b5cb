#pragma once

#include "device/mSocket.Common.h"
#include "platform/Exception.h"

#include <QString>

// Why a meter's port could not be opened, in the terms the person can act on.
enum class TPortFailureReason : int {
    pfrOther = 0,   // see Detail
    pfrPermission,   // the node's permissions keep this user out
    pfrBusy,   // another program holds the port
};

// A port that did not open: which device, the port, why, and who may open it.
struct TPortFailure
{
    TDvcChipset Kind = dcNone;   // dcCP210x: the cable; dcFelica: the NFC reader
    QString Port;   // the device node, or the device's name when it has none
    TPortFailureReason Reason = TPortFailureReason::pfrOther;
    // With pfrPermission: the group whose members may read and write the node ("dialout",
    // "uucp"); empty when no group but root's may.
    QString Group;
    QString Detail;   // the system's or the reader library's own words
    // Which plugging-in of the device this was (the device socket counts them), so that one
    // failure is told once however often the port is tried while the device stays plugged in.
    int Plug = 0;
};

// Looks at the device node after an open failed. APermissionError: the opener reported a
// permission error, which with access granted means another program holds the port (its lock
// file, or its exclusive use).
TPortFailure PortFailureOf(TDvcChipset AKind, const QString& ANode, bool APermissionError, const QString& ADetail);

VELTRANA_EXCEPTION(EComPort, Exception)

// The cable's port did not open; the failure says why.
class EPortNotOpened : public EComPort
{
public:
    EPortNotOpened(TPortFailure AFailure, QString AMessage)
        : EComPort(std::move(AMessage)), FFailure(std::move(AFailure))
    {
    }
    const TPortFailure& Failure() const { return FFailure; }
    const char* ClassName() const noexcept override { return "EPortNotOpened"; }

private:
    TPortFailure FFailure;
};

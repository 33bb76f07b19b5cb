#pragma once

#include "device/mDevice.InfoKeys.h"
#include "platform/Exception.h"
#include "platform/StringList.h"

#include <QString>

// What a request to an NFC tag asks for; the ordinal is stored in the request's rqKind line.
enum TWyvexPacketKind : int {
    dpkRead,
    dpkWrite,
    dpkReadDvcInfo,
    dpkReadDvcPreference,
    dpkReadMeasurement,
    dpkWriteIDCode,
    dpkWriteDateTime,
    dpkWriteDvcPreference,
};

VELTRANA_EXCEPTION(EWyvexPacketKindHelper, Exception)
VELTRANA_EXCEPTION(EParamOverflow, EWyvexPacketKindHelper)
VELTRANA_EXCEPTION(ECommandCodeNotExists, EWyvexPacketKindHelper)
VELTRANA_EXCEPTION(ETimeoutCodeNotExists, EWyvexPacketKindHelper)

struct TWyvexPacketKindHelper
{
    static int ToInteger(TWyvexPacketKind kind) { return static_cast<int>(kind); }
    static QString ToString(TWyvexPacketKind kind);
    // Values outside the enumeration raise EParamOverflow.
    static TWyvexPacketKind Create(int AValue);
    // Two hex digits: "06" for reads, "08" for writes; block reads and writes have none.
    static QString CommandCode(TWyvexPacketKind kind);
    // Two hex digits: "C0" for reads, "F0" for writes; block reads and writes have none.
    static QString TimeoutCode(TWyvexPacketKind kind);
};

// A request record: name=value lines (their keys are in device/mDevice.InfoKeys.h), the kind kept
// as the integer line rqKind.
class TWyvexPacket : public TStringList
{
public:
    explicit TWyvexPacket(TWyvexPacketKind kind);
    TWyvexPacketKind Kind() const;
};

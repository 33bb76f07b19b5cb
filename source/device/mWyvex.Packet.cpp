/*
 * Converts between the packet-kind enumeration and its stored ordinal, its name and the hex
 * command and timeout codes. A TWyvexPacket keeps its kind as an integer line. Kind() checks that
 * line again on each read, so a record whose rqKind was overwritten with an out-of-range number
 * raises EParamOverflow instead of producing a stray enumeration value. CommandCode and
 * TimeoutCode cover only the six device requests; block reads and writes raise an error, so
 * callers must handle those two kinds before asking for codes.
 */
#include "device/mWyvex.Packet.h"

#include "device/mWyvex.Protocol.h"
#include "platform/Format.h"

QString TWyvexPacketKindHelper::ToString(TWyvexPacketKind kind)
{
    switch (kind) {
    case dpkRead: return "dpkRead";
    case dpkWrite: return "dpkWrite";
    case dpkReadDvcInfo: return "dpkReadDvcInfo";
    case dpkReadDvcPreference: return "dpkReadDvcPreference";
    case dpkReadMeasurement: return "dpkReadMeasurement";
    case dpkWriteIDCode: return "dpkWriteIDCode";
    case dpkWriteDateTime: return "dpkWriteDateTime";
    case dpkWriteDvcPreference: return "dpkWriteDvcPreference";
    }
    // A value outside the enumeration falls through the switch and is shown as its number, for
    // example "9".
    return QString::number(static_cast<int>(kind));
}

TWyvexPacketKind TWyvexPacketKindHelper::Create(int AValue)
{
    // A negative ordinal is no kind either; refuse it the same way rather than cast it.
    if (AValue < 0 || AValue > static_cast<int>(dpkWriteDvcPreference))
        throw EParamOverflow(Format("Avalue is large then %s", {ToString(dpkWriteDvcPreference)}));
    return static_cast<TWyvexPacketKind>(AValue);
}

QString TWyvexPacketKindHelper::CommandCode(TWyvexPacketKind kind)
{
    // dpkRead and dpkWrite have no code and go to the default branch, as does any value outside
    // the enumeration.
    switch (kind) {
    case dpkReadDvcInfo:
    case dpkReadDvcPreference:
    case dpkReadMeasurement: return Wyvex::kReadCommand;
    case dpkWriteIDCode:
    case dpkWriteDateTime:
    case dpkWriteDvcPreference: return Wyvex::kWriteCommand;
    default:
        throw ECommandCodeNotExists(
            Format("WyvexPacketKind \"%s\" does not support CommandCode.", {ToString(kind)}));
    }
}

QString TWyvexPacketKindHelper::TimeoutCode(TWyvexPacketKind kind)
{
    // This follows the same grouping as CommandCode, so any kind with a command code also has a
    // timeout code.
    switch (kind) {
    case dpkReadDvcInfo:
    case dpkReadDvcPreference:
    case dpkReadMeasurement: return Wyvex::kReadTimeout;
    case dpkWriteIDCode:
    case dpkWriteDateTime:
    case dpkWriteDvcPreference: return Wyvex::kWriteTimeout;
    default:
        throw ETimeoutCodeNotExists(
            Format("WyvexPacketKind \"%s\" does not support TimeoutCode.", {ToString(kind)}));
    }
}

TWyvexPacket::TWyvexPacket(TWyvexPacketKind kind)
{
    // The kind is written as a line when the packet is made, so every packet carries a valid
    // rqKind from the start.
    SetInfo(*this, rqKind, TWyvexPacketKindHelper::ToInteger(kind));
}

TWyvexPacketKind TWyvexPacket::Kind() const
{
    // The stored line is read and checked on every call, so an edited rqKind line throws here
    // rather than giving an invalid kind.
    return TWyvexPacketKindHelper::Create(InfoOf(*this, rqKind));
}

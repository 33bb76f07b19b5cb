/*
 * Names the host frame kinds for logs and builds the two fixed seven-byte host control frames, the
 * search answer and the acknowledge, around the meter's own header byte.
 */
#include "device/mPacket.Common.h"

#include "device/mPacket.CP210xProtocol.h"

#include <iterator>

QString CP210xPacketKindToStr(int kind)
{
    static const char* const names[] = {"cpNone", "cpSearched", "cpTestData", "cpWriteDate",
                                        "cpWriteID", "cpUpdated", "cpReceived", "cpEndComm"};
    // Negative or past-the-end kinds give an empty string rather than reading outside the table.
    if (kind < 0 || kind >= int(std::size(names)))
        return QString();
    return QString::fromLatin1(names[kind]);
}

namespace {

// A host control frame: the meter's header, the host model, one sub-code.
QByteArray HostControlFrame(uint8_t header, uint8_t sub)
{
    using namespace CP210x;
    // The only data byte is the sub-code, so the checksum is kControl ^ sub, and the length is
    // LengthFor(1) = 1 + 1 + 2 = 4 = 7 - 3.
    const char frame[] = {char(header), char(kHostModel), char(LengthFor(1)), char(kControl), char(sub),
                          char(kControl ^ sub), char(kEnd)};
    return QByteArray(frame, sizeof frame);
}

} // namespace

QByteArray TPacketValue::CP210xSearched(uint8_t header)
{
    return HostControlFrame(header, CP210x::kSearched);
}

QByteArray TPacketValue::CP210xReceived(uint8_t header)
{
    return HostControlFrame(header, CP210x::kReceived);
}

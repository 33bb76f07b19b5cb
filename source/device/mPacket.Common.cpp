#include "device/mPacket.Common.h"

#include <iterator>

QString CP210xPacketKindToStr(int kind)
{
    static const char* const names[] = {"cpNone", "cpSearched", "cpTestData", "cpWriteDate",
                                        "cpWriteID", "cpUpdated", "cpReceived", "cpEndComm"};
    if (kind < 0 || kind >= int(std::size(names)))
        return QString();
    return QString::fromLatin1(names[kind]);
}

QByteArray TPacketValue::CP210xSearched(uint8_t header)
{
    const char frame[] = {char(header), 0x10, 0x04, 0x10, 0x40, 0x50, char(0xAA)};
    return QByteArray(frame, sizeof frame);
}

QByteArray TPacketValue::CP210xReceived(uint8_t header)
{
    const char frame[] = {char(header), 0x10, 0x04, 0x10, 0x60, 0x70, char(0xAA)};
    return QByteArray(frame, sizeof frame);
}

#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// What a host frame to a cable meter is for.
enum TCP210xPacketKind : int { cpNone, cpSearched, cpTestData, cpWriteDate, cpWriteID, cpUpdated, cpReceived, cpEndComm };

// The enumerator name ("cpSearched"); "" out of range.
QString CP210xPacketKindToStr(int kind);

// A host frame ready to send: Data is the frame as upper-case hex, empty for kinds without a frame.
struct TPacket
{
    int Kind = cpNone;
    QString Data;
};

// The two fixed 7-byte host frames.
class TPacketValue
{
public:
    // Answer to the meter's search.
    static QByteArray CP210xSearched(uint8_t header);
    // Acknowledge.
    static QByteArray CP210xReceived(uint8_t header);
};

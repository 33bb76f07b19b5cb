#pragma once

#include "device/mPacket.Common.h"
#include "platform/DateTime.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <cstdint>

// Builds the host frames to a cable meter as hex text. Stateless.
class TCP210xPacketFactory
{
public:
    // A packet of the kind with no values: kinds that need values raise EArgumentOutOfRangeException.
    TPacket Build(int AKind) const;
    // Values by kind: cpSearched and cpReceived the header byte; cpWriteDate the header byte and the
    // date-time (TDateTime); cpWriteID the header byte, the ID (6 hex digits) and the ID code (32).
    // Kinds without a frame give empty data; missing values raise EArgumentOutOfRangeException.
    TPacket Build(int AKind, const QVariantList& AValues) const;

    // h 10 13 41 "DATE" YYYYMMDDHHNN checksum AA (22 bytes).
    QString WriteDate(uint8_t AHeader, TDateTime ADateTime) const;
    // h 10 16 40 ID(3) IDCode(16) checksum AA (25 bytes). An ID of other than 3 bytes or an ID code
    // of other than 16 raises EArgumentException: the meter would take a frame of the wrong length.
    QString WriteDeviceID(uint8_t AHeader, const QString& AID, const QString& AIDCode) const;

    // Hex of the message byte, of each character's low byte, and of their XOR.
    static QString CalcMsgDataChkSum(uint8_t AMsg, const QString& AData);
    // The same for bytes.
    static QString CalcIDDataChkSum(uint8_t AMsg, const QByteArray& AData);
};

/*
 * Builds the host frames for a cable meter as hex text. Build checks the kind, takes the header
 * and any further values from the variant list, and hands them on. The fixed control frames come
 * from TPacketValue. The date and ID frames are built from three parts: header, host model and
 * length; then message, data and checksum; then the end byte.
 */
#include "device/mPacket.Factory.h"

#include "device/mPacket.CP210xProtocol.h"

#include "framework/mUtils.h"
#include "platform/Exception.h"

namespace {

QString HexByte(uint8_t AValue)
{
    return Format("%.2x", {int(AValue)});
}

// Header, host model and length of a host frame of so many data bytes, as hex.
QString HostFrameStart(uint8_t header, int dataBytes)
{
    // The length comes from LengthFor: 16 date bytes give 19 (0x13), and 3 + 16 ID bytes give 22
    // (0x16).
    return HexByte(header) + HexByte(CP210x::kHostModel) + HexByte(CP210x::LengthFor(dataBytes));
}

constexpr int kDateBytes = 16;        // "DATE" and YYYYMMDDHHNN
constexpr int kIDBytes = 3;
constexpr int kIDCodeBytes = 16;

const QVariant& ValueAt(const QVariantList& values, int index)
{
    // A missing value raises; extra values are ignored.
    if (index >= values.size())
        throw EArgumentOutOfRangeException(Format("Packet value %d is missing", {index}));
    return values[index];
}

uint8_t HeaderOf(const QVariantList& values)
{
    bool ok = false;
    const uint value = ValueAt(values, 0).toUInt(&ok);
    // The header must convert to an unsigned integer no greater than 0xFF, so 256 raises.
    if (!ok || value > 0xFF)
        throw EArgumentException("Packet header is not a byte");
    return uint8_t(value);
}

} // namespace

TPacket TCP210xPacketFactory::Build(int AKind) const
{
    return Build(AKind, {});
}

TPacket TCP210xPacketFactory::Build(int AKind, const QVariantList& AValues) const
{
    TPacket packet;
    packet.Kind = AKind;
    switch (AKind) {
    case cpSearched:
        packet.Data = BytesToHex(TPacketValue::CP210xSearched(HeaderOf(AValues)));
        break;
    case cpReceived:
        packet.Data = BytesToHex(TPacketValue::CP210xReceived(HeaderOf(AValues)));
        break;
    case cpWriteDate: {
        const uint8_t header = HeaderOf(AValues);
        packet.Data = WriteDate(header, ValueAt(AValues, 1).toDouble());
        break;
    }
    case cpWriteID: {
        const uint8_t header = HeaderOf(AValues);
        packet.Data = WriteDeviceID(header, ValueAt(AValues, 1).toString(), ValueAt(AValues, 2).toString());
        break;
    }
    // Kinds without a frame keep empty Data, which the comport sender treats as nothing to send.
    default:
        break;
    }
    return packet;
}

QString TCP210xPacketFactory::WriteDate(uint8_t AHeader, TDateTime ADateTime) const
{
    const TDateTimeParts d = DecodeDateTime(ADateTime);
    // Four letters and twelve digits make kDateBytes (16) only while the year has four digits.
    const QString data = "DATE" + Format("%.4d%.2d%.2d%.2d%.2d", {d.Year, d.Month, d.Day, d.Hour, d.Minute});
    return HostFrameStart(AHeader, kDateBytes) + CalcMsgDataChkSum(CP210x::kWriteDate, data) + HexByte(CP210x::kEnd);
}

QString TCP210xPacketFactory::WriteDeviceID(uint8_t AHeader, const QString& AID, const QString& AIDCode) const
{
    const QByteArray id = HexToBytes(AID);
    const QByteArray code = HexToBytes(AIDCode);
    // The hex is decoded before the sizes are checked, so 6 hex digits give the 3 ID bytes.
    if (id.size() != kIDBytes || code.size() != kIDCodeBytes)
        throw EArgumentException(Format("Device ID %s/%s is not 3 and 16 bytes", {AID, AIDCode}));
    return HostFrameStart(AHeader, kIDBytes + kIDCodeBytes) + CalcIDDataChkSum(CP210x::kWriteID, id + code)
           + HexByte(CP210x::kEnd);
}

QString TCP210xPacketFactory::CalcMsgDataChkSum(uint8_t AMsg, const QString& AData)
{
    QByteArray bytes;
    bytes.reserve(AData.size());
    for (QChar c : AData)
        bytes.append(char(c.unicode() & 0xFF));
    return CalcIDDataChkSum(AMsg, bytes);
}

QString TCP210xPacketFactory::CalcIDDataChkSum(uint8_t AMsg, const QByteArray& AData)
{
    // The sum starts from the message byte and XORs in each data byte: message 0x10 with data 0x60
    // gives 0x70.
    uint8_t sum = AMsg;
    for (char c : AData)
        sum ^= uint8_t(c);
    return HexByte(AMsg) + BytesToHex(AData) + HexByte(sum);
}

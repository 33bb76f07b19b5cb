/*
 * Decodes fixed-layout meter frames: the common header, the cable identity and three measurement
 * layouts. Measurement constructors copy the frame into a fixed array and accessors read
 * big-endian words and five-byte dates at fixed offsets.
 */
#include "device/mSocket.Records.h"

#include "framework/mUtils.h"
#include "platform/Exception.h"

#include <algorithm>
#include <cstring>

namespace {

uint16_t BigEndian(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

template <size_t N>
void CopyFrame(std::array<uint8_t, N>& out, const QByteArray& bytes)
{
    // A longer input is cut to N bytes; past a shorter one the array keeps its earlier content.
    const size_t n = std::min<size_t>(N, static_cast<size_t>(bytes.size()));
    std::memcpy(out.data(), bytes.constData(), n);
}

// Turns a failed date into an EConvertError, so callers of Date get a value or an exception.
TDateTime DateOrRaise(const uint8_t* fiveBytes)
{
    TDateTime out = 0;
    if (!TryPacketDate(fiveBytes, out))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return out;
}

} // namespace

TPacketHeader TPacketHeader::Load(const QByteArray& ABytes)
{
    // Extra bytes are allowed; only the first four are read.
    if (ABytes.size() < Size)
        throw Exception(QStringLiteral("ABytes Length is shoter then TPacketHeader"));
    const auto* p = reinterpret_cast<const uint8_t*>(ABytes.constData());
    return TPacketHeader{p[0], p[1], p[2], p[3]};
}

TCP210xIdentity TCP210xIdentity::Load(const QByteArray& ABytes)
{
    // Unlike the header, the identity needs an exact length; its offsets run to byte 25.
    if (ABytes.size() != Size)
        throw Exception(QStringLiteral("ABytes Length is not match"));
    const auto* p = reinterpret_cast<const uint8_t*>(ABytes.constData());
    TCP210xIdentity out;
    out.Head = TPacketHeader::Load(ABytes);
    out.Cnt = BigEndian(p + 4);
    // Three bytes become the 6 hex digits and sixteen become the 32 of IDCode, the lengths
    // TDeviceIDGenerator produces.
    out.ID = BytesToHex(ABytes.mid(6, 3));
    out.IDCode = BytesToHex(ABytes.mid(9, 16));
    return out;
}

bool TryPacketDate(const uint8_t* fiveBytes, TDateTime& out)
{
    // The first byte is the year past 2000; seconds and milliseconds are always zero.
    return TryEncodeDateTime(2000 + fiveBytes[0], fiveBytes[1], fiveBytes[2], fiveBytes[3], fiveBytes[4], 0, 0, out);
}

TRX30Measure::TRX30Measure(const QByteArray& ABytes)
{
    if (ABytes.size() < Size)
        throw Exception(QStringLiteral("ABytes Length is shoter then TRX30Measure"));
    CopyFrame(FBytes, ABytes);
}

uint16_t TRX30Measure::Value() const { return BigEndian(&FBytes[10]); }

int TRX30Measure::Temperature() const
{
    // The two bytes are little-endian, unlike the big-endian value words; with bit 0x04 set, t =
    // 25 returns 25 * 18 + 320 = 770.
    const int t = FBytes[15] | (FBytes[16] << 8);
    // Floor((t * 1.8 + 32) * 10) in exact integer arithmetic.
    return (Setting() & 0x04) ? t * 18 + 320 : t;
}

TDateTime TRX30Measure::Date() const { return DateOrRaise(&FBytes[5]); }

TKT10Measure::TKT10Measure(const QByteArray& ABytes)
{
    if (ABytes.size() < Size)
        throw Exception(QStringLiteral("ABytes Length is shoter then TKT10Measure"));
    CopyFrame(FBytes, ABytes);
}

uint16_t TKT10Measure::Value() const { return BigEndian(&FBytes[10]); }
uint16_t TKT10Measure::ValueSE() const { return BigEndian(&FBytes[14]); }

QString TKT10Measure::BarCode() const
{
    // Sixteen Latin-1 characters from offset 19; both ends are trimmed of spaces and control
    // bytes, and an all-blank field gives "".
    QString text = QString::fromLatin1(reinterpret_cast<const char*>(&FBytes[19]), 16);
    int first = 0, last = text.size() - 1;
    while (first <= last && text[first].unicode() <= ' ')
        ++first;
    while (last >= first && text[last].unicode() <= ' ')
        --last;
    return text.mid(first, last - first + 1);
}

TDateTime TKT10Measure::Date() const { return DateOrRaise(&FBytes[5]); }

TFennovaMeasure::TFennovaMeasure(const QByteArray& ABytes)
{
    CopyFrame(FBytes, ABytes);
    // Counts the bytes that really came, before any shift, for Complete.
    FReceived = std::min<int>(Size, static_cast<int>(ABytes.size()));
    if (Kind() == ltkMulti && Length() == 0x17) {
        // A multi test without glucose: its words arrive one place early.
        std::memmove(&FBytes[12], &FBytes[10], 6);
        FBytes[10] = FBytes[11] = 0;
        FBytes[18] = 0;
    }
}

TFennovaTestedKind TFennovaMeasure::KindOf(uint8_t message)
{
    switch (message) {
    case 0x20: return ltkBG;
    case 0x21: return ltkMulti;
    case 0x22: return ltkTC;
    case 0x23: return ltkTG;
    case 0x24: return ltkHDL;
    default: return ltkNone;
    }
}

TFennovaTestedKind TFennovaMeasure::Kind() const { return KindOf(Message()); }

uint16_t TFennovaMeasure::Word(int offset) const { return BigEndian(&FBytes[static_cast<size_t>(offset)]); }

uint16_t TFennovaMeasure::BloodGlucose() const
{
    // A multi frame carries all four words at 10, 12, 14 and 16; a single-kind frame carries its
    // one value at 10; any other accessor gives 0.
    return (Message() == 0x20 || Message() == 0x21) ? Word(10) : 0;
}

uint16_t TFennovaMeasure::TotalCholesterol() const
{
    return Message() == 0x21 ? Word(12) : Message() == 0x22 ? Word(10) : 0;
}

uint16_t TFennovaMeasure::Triglycerides() const
{
    return Message() == 0x21 ? Word(14) : Message() == 0x23 ? Word(10) : 0;
}

uint16_t TFennovaMeasure::HDLCholesterol() const
{
    return Message() == 0x21 ? Word(16) : Message() == 0x24 ? Word(10) : 0;
}

bool TFennovaMeasure::Complete() const
{
    // A short multi frame needs 16 bytes: 16 received gives true, 15 false.
    int needed = 12;   // date and the first word
    if (Kind() == ltkMulti)
        needed = Length() == 0x17 ? 16 : 18;
    return FReceived >= needed;
}

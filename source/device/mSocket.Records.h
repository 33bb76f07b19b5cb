#pragma once

#include "device/mSocket.Common.h"
#include "platform/DateTime.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

// Fixed layouts of the cable frames, read from the bytes as received. Offsets count from the first
// byte of the frame; 16-bit fields are big-endian except the glucose record's temperature word.
// Every read checks the length: short input raises (the named layouts) or reads as zero (lipid).

struct TPacketHeader
{
    uint8_t Header = 0;
    uint8_t Model = 0;     // the model byte
    uint8_t Length = 0;    // bytes from the message byte through the end byte
    uint8_t Message = 0;

    static constexpr int Size = 4;
    // Raises Exception "ABytes Length is shoter then TPacketHeader" on fewer than 4 bytes.
    static TPacketHeader Load(const QByteArray& ABytes);
};

// The meter's identity frame (message 0x30), exactly 27 bytes.
struct TCP210xIdentity
{
    TPacketHeader Head;
    uint16_t Cnt = 0;      // readings stored in the meter
    QString ID;            // 6 upper-case hex digits of bytes 6..8
    QString IDCode;        // 32 upper-case hex digits of bytes 9..24

    static constexpr int Size = 27;
    // Raises Exception "ABytes Length is not match" unless the frame is exactly 27 bytes.
    static TCP210xIdentity Load(const QByteArray& ABytes);
};

// Date of five bytes: year - 2000, month, day, hour, minute; seconds zero.
// False when the bytes are not a possible date.
bool TryPacketDate(const uint8_t* fiveBytes, TDateTime& out);

// A cable glucose reading, 19 bytes (longer input is cut).
class TRX30Measure
{
public:
    static constexpr int Size = 19;
    // Raises Exception "ABytes Length is shoter then TRX30Measure" on fewer than 19 bytes.
    explicit TRX30Measure(const QByteArray& ABytes);

    uint8_t Header() const { return FBytes[0]; }
    uint8_t Model() const { return FBytes[1]; }
    uint8_t Length() const { return FBytes[2]; }
    uint8_t Message() const { return FBytes[3]; }
    uint8_t Setting() const { return FBytes[4]; }
    uint8_t Event() const { return FBytes[12]; }
    uint16_t Value() const;          // big-endian word at 10
    // Low byte first at 15; in Fahrenheit tenths when Setting bit 0x04 is set.
    int Temperature() const;
    bool TryDate(TDateTime& out) const { return TryPacketDate(&FBytes[5], out); }
    TDateTime Date() const;          // raises EConvertError on an impossible date

private:
    std::array<uint8_t, Size> FBytes{};
};

// A cable HbA1c reading, 35 bytes.
class TKT10Measure
{
public:
    static constexpr int Size = 35;
    // Raises Exception "ABytes Length is shoter then TKT10Measure" on fewer than 35 bytes.
    explicit TKT10Measure(const QByteArray& ABytes);

    uint8_t Header() const { return FBytes[0]; }
    uint8_t Model() const { return FBytes[1]; }
    uint8_t Message() const { return FBytes[3]; }
    uint8_t Setting() const { return FBytes[4]; }
    uint8_t Event() const { return FBytes[12]; }
    uint8_t DataReference() const { return FBytes[13]; }
    uint16_t Value() const;          // big-endian word at 10
    uint16_t ValueSE() const;        // big-endian word at 14
    // The 16 bytes at 19 as single-byte text, blanks and control characters trimmed from both ends.
    QString BarCode() const;
    bool TryDate(TDateTime& out) const { return TryPacketDate(&FBytes[5], out); }
    TDateTime Date() const;

private:
    std::array<uint8_t, Size> FBytes{};
};

// A cable lipid reading: the first 28 bytes of the frame; bytes not received read as zero.
class TFennovaMeasure
{
public:
    static constexpr int Size = 28;
    explicit TFennovaMeasure(const QByteArray& ABytes);

    uint8_t Length() const { return FBytes[2]; }
    uint8_t Message() const { return FBytes[3]; }
    uint8_t Event() const { return FBytes[25]; }
    TFennovaTestedKind Kind() const;
    uint16_t BloodGlucose() const;
    uint16_t TotalCholesterol() const;
    uint16_t Triglycerides() const;
    uint16_t HDLCholesterol() const;
    // True when the frame held the date and every word its kind carries.
    bool Complete() const;
    bool TryDate(TDateTime& out) const { return TryPacketDate(&FBytes[5], out); }

    // The test kind a message byte stands for.
    static TFennovaTestedKind KindOf(uint8_t message);

private:
    uint16_t Word(int offset) const;
    std::array<uint8_t, Size> FBytes{};
    int FReceived = 0;     // bytes of the frame actually held (at most Size)
};

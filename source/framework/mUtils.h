#pragma once

#include "platform/DateTime.h"
#include "platform/Exception.h"
#include "platform/Format.h"
#include "platform/StringList.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// A div B, plus 1 when a remainder is left (B > 0).
int CeilDiv(int a, int b);
// Two upper-case hex digits per byte, no separators.
QString BytesToHex(const QByteArray& data);
// ACount bytes from AStart; a count below 1, or a range outside the data, gives "" for what is outside.
QString BytesToHexRange(const QByteArray& data, int start, int count);
// Pairs of hex digits (either case) to bytes; an odd last digit is ignored; a bad pair raises EConvertError.
QByteArray HexToBytes(const QString& text);
QString HexToStr(const QString& text);
QString StrToHex(const QString& text);
inline uint16_t Swap16(uint16_t AValue) { return static_cast<uint16_t>((AValue >> 8) | (AValue << 8)); }
// Bytes as Latin-1 characters (the program's single-byte code page); clamped to the data.
QString BytesToStr(const QByteArray& data, int offset, int count);

/*
 * Integer rounding, and conversions between bytes, hex text and Latin-1 text.
 */
#include "framework/mUtils.h"

int CeilDiv(int a, int b)
{
    // Rounds up only on a positive remainder: 7/2 gives 3+1=4, while -7/2 gives -3, since C++
    // division truncates toward zero.
    return a / b + (a % b > 0 ? 1 : 0);
}

QString BytesToHex(const QByteArray& data)
{
    return QString::fromLatin1(data.toHex().toUpper());
}

QString BytesToHexRange(const QByteArray& data, int start, int count)
{
    // Count may run past the end, and mid clamps it: 10 bytes, start 8, count 5 gives 2 bytes.
    if (count < 1 || start < 0 || start >= data.size())
        return QString();
    return BytesToHex(data.mid(start, count));
}

namespace {
int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}
} // namespace

QByteArray HexToBytes(const QString& text)
{
    QByteArray out;
    if (text.size() <= 1)
        return out;
    // An odd length drops the last digit: "ABC" gives one byte.
    const int n = static_cast<int>(text.size() / 2);
    out.resize(n);
    for (int i = 0; i < n; ++i) {
        const QString pair = text.mid(2 * i, 2);
        const int hi = HexDigit(pair[0]);
        const int lo = HexDigit(pair[1]);
        if (hi < 0 || lo < 0)
            throw EConvertError(QStringLiteral("'$%1' is not a valid integer value").arg(pair));
        out[i] = static_cast<char>(hi * 16 + lo);
    }
    return out;
}

QString HexToStr(const QString& text)
{
    return QString::fromLatin1(HexToBytes(text));
}

QString StrToHex(const QString& text)
{
    QString out;
    out.reserve(text.size() * 2);
    for (QChar c : text)
        out += QString::asprintf("%02X", c.unicode() & 0xFF);
    return out;
}

QString BytesToStr(const QByteArray& data, int offset, int count)
{
    if (offset < 0 || count < 1 || offset >= data.size())
        return QString();
    return QString::fromLatin1(data.mid(offset, count));
}

#include "framework/mUtils.h"

int CeilDiv(int a, int b)
{
    return a / b + (a % b > 0 ? 1 : 0);
}

QString BytesToHex(const QByteArray& data)
{
    return QString::fromLatin1(data.toHex().toUpper());
}

QString BytesToHexRange(const QByteArray& data, int start, int count)
{
    if (count < 1 || start < 0 || start >= data.size())
        return QString();
    return BytesToHex(data.mid(start, count));
}

QByteArray HexToBytes(const QString& text)
{
    QByteArray out;
    if (text.size() <= 1)
        return out;
    const int n = static_cast<int>(text.size() / 2);
    out.resize(n);
    for (int i = 0; i < n; ++i) {
        bool ok = false;
        const QString pair = text.mid(2 * i, 2);
        const uint v = pair.toUInt(&ok, 16);
        if (!ok || pair.startsWith('+') || pair.startsWith('-') || pair.contains(' '))
            throw EConvertError(QStringLiteral("'$%1' is not a valid integer value").arg(pair));
        out[i] = static_cast<char>(v);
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

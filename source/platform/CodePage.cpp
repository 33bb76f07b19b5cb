#include "platform/CodePage.h"

#include "platform/Exception.h"

#include <cerrno>
#include <iconv.h>

QByteArray AnsiCodePageOf(int ALCID)
{
    switch (ALCID) {
    case 1042: return QByteArrayLiteral("CP949");
    case 2052: return QByteArrayLiteral("CP936");
    default: return QByteArrayLiteral("CP1252");
    }
}

QByteArray EncodeToCodePage(const QString& AText, const QByteArray& ACodePage)
{
    iconv_t cd = iconv_open(ACodePage.constData(), "UTF-32LE");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw Exception(QStringLiteral("Code page %1 is not available").arg(QString::fromLatin1(ACodePage)));
    const QList<uint> ucs4 = AText.toUcs4();
    QByteArray input;
    input.reserve(ucs4.size() * 4);
    for (uint c : ucs4)
        for (int b = 0; b < 4; ++b)
            input.append(static_cast<char>((c >> (8 * b)) & 0xFF));
    // Double-byte pages need at most two bytes per character.
    QByteArray out(ucs4.size() * 2 + 16, Qt::Uninitialized);
    char* in = input.data();
    size_t inLeft = static_cast<size_t>(input.size());
    char* to = out.data();
    size_t toLeft = static_cast<size_t>(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &to, &toLeft) != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            const qsizetype used = to - out.data();
            out.resize(out.size() * 2);
            to = out.data() + used;
            toLeft = static_cast<size_t>(out.size() - used);
            continue;
        }
        // EILSEQ (or a stray EINVAL): this character has no place in the page.
        if (toLeft < 1) {
            const qsizetype used = to - out.data();
            out.resize(out.size() * 2);
            to = out.data() + used;
            toLeft = static_cast<size_t>(out.size() - used);
        }
        *to++ = '?';
        --toLeft;
        in += 4;
        inLeft = inLeft >= 4 ? inLeft - 4 : 0;
    }
    // Stateless pages need no flush; the call is harmless for them.
    iconv(cd, nullptr, nullptr, &to, &toLeft);
    out.resize(to - out.data());
    iconv_close(cd);
    return out;
}

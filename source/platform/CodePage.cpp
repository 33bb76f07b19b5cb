#include "platform/CodePage.h"

#include "platform/ByteWriter.h"
#include "platform/Exception.h"

#include <QScopeGuard>

#include <algorithm>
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

bool KeepsAscii(const QByteArray& ACodePage)
{
    return ACodePage == "CP1252" || ACodePage == "CP949" || ACodePage == "CP936" || ACodePage == "UTF-8";
}

QByteArray EncodeToCodePage(const QString& AText, const QByteArray& ACodePage)
{
    iconv_t cd = iconv_open(ACodePage.constData(), Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "UTF-32LE" : "UTF-32BE");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw Exception(QStringLiteral("Code page %1 is not available").arg(QString::fromLatin1(ACodePage)));
    const auto close = qScopeGuard([cd] { iconv_close(cd); });
    if (KeepsAscii(ACodePage)) {
        TByteWriter ascii(AText.size());
        if (ascii.PutAscii(AText))
            return ascii.Take();
    }
    // The whole text goes to iconv as one block of characters in the machine's byte order.
    QList<uint> ucs4 = AText.toUcs4();
    // Double-byte pages need at most two bytes per character.
    QByteArray out(ucs4.size() * 2 + 16, Qt::Uninitialized);
    char* in = reinterpret_cast<char*>(ucs4.data());
    size_t inLeft = static_cast<size_t>(ucs4.size()) * sizeof(uint);
    char* to = out.data();
    size_t toLeft = static_cast<size_t>(out.size());
    const auto grow = [&] {
        const qsizetype used = to - out.data();
        out.resize(out.size() * 2);
        to = out.data() + used;
        toLeft = static_cast<size_t>(out.size() - used);
    };
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &to, &toLeft) != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            grow();
            continue;
        }
        // EILSEQ (or a stray EINVAL): this character has no place in the page.
        if (toLeft < 1)
            grow();
        *to++ = '?';
        --toLeft;
        in += 4;
        inLeft = inLeft >= 4 ? inLeft - 4 : 0;
    }
    // Stateless pages need no flush; the call is harmless for them.
    iconv(cd, nullptr, nullptr, &to, &toLeft);
    out.resize(to - out.data());
    return out;
}

/*
 * Encrypts and decrypts text with AES-256 in CFB-8 mode through OpenSSL's EVP interface. Text
 * becomes UTF-16LE bytes, the key text is hashed with SHA-256 into a 32-byte key, and the IV is
 * derived from that key alone, so a given key text always yields the same key and IV. Cfb8 runs
 * the cipher over the whole buffer in one update. Encrypt returns the cipher bytes as Base64 and
 * Decrypt reverses each step. Every OpenSSL call goes through Check, and each context is freed by
 * its unique_ptr on every path, thrown or returned.
 */
#include "framework/mHash.h"

#include "platform/Exception.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <QByteArray>

#include <array>
#include <memory>

namespace {

// Writes each UTF-16 code unit low byte first, so "A" (0x0041) becomes the bytes 41 00; a
// surrogate pair goes out as its two code units.
QByteArray Utf16LE(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

// Inverse of Utf16LE: the bytes 41 00 give 0x0041, "A".
QString FromUtf16LE(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size() / 2);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)   // an odd last byte is dropped
        text.append(QChar(static_cast<char16_t>(static_cast<uchar>(bytes[i]) | (static_cast<uchar>(bytes[i + 1]) << 8))));
    return text;
}

using TCipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Sizes follow AES-256: a 32-byte key and one 16-byte block used as the IV.
struct TKeying
{
    std::array<unsigned char, 32> Key{};
    std::array<unsigned char, 16> IV{};
};

// EVP calls return 1 on success; any other value throws. A bool passed in converts to 1 or 0, so
// Check(ctx != nullptr) throws on a null context.
void Check(int ok)
{
    if (ok != 1)
        throw Exception(QStringLiteral("Cipher failure"));
}

TKeying MakeKeying(const QString& keyText)
{
    TKeying k;
    const QByteArray keyBytes = Utf16LE(keyText);
    SHA256(reinterpret_cast<const unsigned char*>(keyBytes.constData()), static_cast<size_t>(keyBytes.size()), k.Key.data());
    // IV: the zero block enciphered under the key.
    TCipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    Check(ctx != nullptr);
    Check(EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, k.Key.data(), nullptr));
    // Padding is off because exactly one block is enciphered and no final call follows; the single
    // update writes all 16 IV bytes.
    Check(EVP_CIPHER_CTX_set_padding(ctx.get(), 0));
    const std::array<unsigned char, 16> zero{};
    int len = 0;
    Check(EVP_EncryptUpdate(ctx.get(), k.IV.data(), &len, zero.data(), static_cast<int>(zero.size())));
    return k;
}

QByteArray Cfb8(const TKeying& k, const QByteArray& input, bool encrypt)
{
    // Empty input gives empty output without touching OpenSSL, so Encrypt of an empty value gives
    // an empty string.
    if (input.isEmpty())
        return {};
    TCipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    Check(ctx != nullptr);
    Check(EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cfb8(), nullptr, k.Key.data(), k.IV.data(), encrypt ? 1 : 0));
    // CFB-8 is a stream mode: the output is as long as the input, and the resize keeps exactly
    // what the update and final calls reported.
    QByteArray out(input.size(), '\0');
    int len = 0;
    Check(EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len,
                           reinterpret_cast<const unsigned char*>(input.constData()), static_cast<int>(input.size())));
    int tail = 0;
    Check(EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + len, &tail));
    out.resize(len + tail);
    return out;
}

} // namespace

QString TSHA256::Encrypt(const QString& key, const QString& AValue)
{
    const QByteArray cipher = Cfb8(MakeKeying(key), Utf16LE(AValue), true);
    return QString::fromLatin1(cipher.toBase64());
}

QString TSHA256::Decrypt(const QString& key, const QString& AValue)
{
    // Fewer than 4 characters cannot form a Base64 group, so such input decrypts to an empty
    // string.
    if (AValue.size() < 4)
        return {};
    // Characters outside the alphabet are skipped rather than rejected.
    const QByteArray cipher = QByteArray::fromBase64(AValue.toLatin1());
    // Nothing checks the result: a key other than the one used to encrypt gives wrong text, not an
    // error.
    return FromUtf16LE(Cfb8(MakeKeying(key), cipher, false));
}

/*
 * Tests TSHA256 against a reference cipher built in this file. The key text's UTF-16LE bytes are
 * hashed with SHA-256 to give an AES-256 key. A 16-byte register, first set to the encryption of a
 * zero block, is encrypted once for each plaintext byte. The first byte of that result is XORed
 * with the plaintext byte, and the ciphertext byte is shifted into the register. The bytes are
 * returned as Base64. Further cases check round trips, stored lengths, sensitivity to the key, and
 * that malformed stored text decrypts without throwing.
 */
#include "framework/mHash.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <QByteArray>

namespace {

// The scheme spelled out step by step over single-block AES, to pin the byte layout.
QByteArray EncipherBlock(const unsigned char* key, const QByteArray& block)
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // ECB over exactly one 16-byte block, with padding off, gives exactly 16 output bytes from
    // EncryptUpdate alone, so no final call is needed.
    EVP_EncryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, key, nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    QByteArray out(16, '\0');
    int len = 0;
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &len,
                      reinterpret_cast<const unsigned char*>(block.constData()), 16);
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

// Writes each UTF-16 code unit as two bytes, low byte first, so "a" (0x0061) becomes 61 00 and a
// surrogate pair stays as two units.
QByteArray Le(const QString& s)
{
    QByteArray b;
    for (QChar c : s) {
        b.append(char(c.unicode() & 0xFF));
        b.append(char(c.unicode() >> 8));
    }
    return b;
}

QString ReferenceEncrypt(const QString& keyText, const QString& value)
{
    const QByteArray keyBytes = Le(keyText);
    unsigned char key[32];
    SHA256(reinterpret_cast<const unsigned char*>(keyBytes.constData()), size_t(keyBytes.size()), key);
    // The register starts as E(zero block), and the loop encrypts it again before use, so the
    // first keystream byte is byte 0 of E(E(0)).
    QByteArray reg = EncipherBlock(key, QByteArray(16, '\0'));
    QByteArray out;
    for (char b : Le(value)) {
        const char c = char(b ^ EncipherBlock(key, reg)[0]);
        out.append(c);
        // Drops the register's oldest byte and appends the ciphertext byte, so every output byte
        // depends on all earlier ones.
        reg = reg.mid(1) + QByteArray(1, c);
    }
    return QString::fromLatin1(out.toBase64());
}

const QString KeyA = QStringLiteral("Ab3$kz9!Qw7#L");
const QString KeyB = QStringLiteral("Zz1*Pq8@Mn6%R");

} // namespace

TEST(TSHA256, MatchesTheByteLevelScheme)
{
    // The cases cover one unit, plain ASCII, Hangul, and text longer than one 16-byte block.
    for (const QString& p : {QStringLiteral("a"), QStringLiteral("secret"), QStringLiteral("패스워드1"),
                             QStringLiteral("Ünïcødé längér than one block of sixteen")}) {
        SCOPED_TRACE(p.toStdString());
        EXPECT_EQ(TSHA256::Encrypt(KeyA, p), ReferenceEncrypt(KeyA, p));
    }
}

TEST(TSHA256, RoundTripsAndStoredLengths)
{
    const QString texts[] = {"", "a", "ab", "abc", "abcd", "päss", "密码", "Hyvää päivää!", QString(100, QChar(0x20AC))};
    for (const QString& p : texts) {
        SCOPED_TRACE(p.toStdString());
        const QString stored = TSHA256::Encrypt(KeyA, p);
        // Each UTF-16 unit stores two bytes, and padded Base64 takes 4 characters per started 3
        // bytes. For example, "abc" is 6 bytes and gives 8 characters, while 100 euro signs are
        // 200 bytes and give 268 characters.
        const int bytes = 2 * int(p.size());
        EXPECT_EQ(stored.size(), 4 * ((bytes + 2) / 3));
        EXPECT_EQ(TSHA256::Decrypt(KeyA, stored), p);
    }
    // "x" is 2 bytes, one short of a full group, so Base64 pads with one '='; "xyz" is 6 bytes, a
    // multiple of 3, so it gets no padding.
    EXPECT_TRUE(TSHA256::Encrypt(KeyA, "x").endsWith('='));
    EXPECT_FALSE(TSHA256::Encrypt(KeyA, "xyz").contains('='));
}

TEST(TSHA256, KeyTextMatters)
{
    const QString stored = TSHA256::Encrypt(KeyA, "password");
    // There is no random IV, so the same key and text always give the same stored string.
    EXPECT_EQ(stored, TSHA256::Encrypt(KeyA, "password"));
    EXPECT_NE(stored, TSHA256::Encrypt(KeyB, "password"));
    // A wrong key yields some other text rather than an error.
    EXPECT_NE(TSHA256::Decrypt(KeyB, stored), "password");
}

TEST(TSHA256, ForeignTextsNeverRaise)
{
    // Empty or malformed stored text is expected to come back as a result, never as an exception.
    EXPECT_EQ(TSHA256::Decrypt(KeyA, ""), "");
    EXPECT_EQ(TSHA256::Decrypt(KeyA, "abc"), "");
    EXPECT_NO_THROW(TSHA256::Decrypt(KeyA, "!!not base64 at all~~"));
    // Three bytes decode to one character; the odd byte is dropped.
    EXPECT_EQ(TSHA256::Decrypt(KeyA, "AAAA").size(), 1);
}

#pragma once

#include <QString>

// The cipher of the stored lockout password: key = SHA-256 of the key text's UTF-16LE bytes,
// AES-256 in CFB-8 with the IV made by enciphering a zero block, stored as Base64.
// Stateless, so calls from any thread are safe.
class TSHA256
{
public:
    static QString Encrypt(const QString& key, const QString& AValue);
    static QString Decrypt(const QString& key, const QString& AValue);
};

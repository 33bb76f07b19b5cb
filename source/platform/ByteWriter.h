#pragma once

#include <QByteArray>
#include <QStringView>

#include <algorithm>
#include <cstring>

// A byte buffer for a document made of many small pieces: each piece is copied straight in,
// where QByteArray's own appends go through its general insert.
class TByteWriter
{
public:
    explicit TByteWriter(qsizetype AReserve = 0) { FBytes.resize(std::max<qsizetype>(AReserve, 64)); }

    void Put(const char* ABytes, qsizetype ASize) { std::memcpy(Room(ASize), ABytes, static_cast<size_t>(ASize)); }
    template <size_t N>
    void Put(const char (&ABytes)[N])
    {
        Put(ABytes, static_cast<qsizetype>(N - 1));
    }
    void Put(const QByteArray& ABytes) { Put(ABytes.constData(), ABytes.size()); }
    // AText byte for byte when every character of it is ASCII (True); otherwise nothing (False).
    bool PutAscii(QStringView AText)
    {
        const char16_t* from = AText.utf16();
        const qsizetype size = AText.size();
        if (!std::all_of(from, from + size, [](char16_t c) { return c < 0x80; }))
            return false;
        std::copy(from, from + size, Room(size));
        return true;
    }
    // The bytes written; the writer is empty afterwards.
    QByteArray Take()
    {
        FBytes.resize(FUsed);
        FUsed = 0;
        return std::move(FBytes);
    }

private:
    char* Room(qsizetype ASize)
    {
        if (FUsed + ASize > FBytes.size())
            FBytes.resize(std::max(FBytes.size() * 2, FUsed + ASize));
        char* at = FBytes.data() + FUsed;
        FUsed += ASize;
        return at;
    }

    QByteArray FBytes;
    qsizetype FUsed = 0;
};

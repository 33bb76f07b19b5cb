#pragma once

#include <QString>

#include <cstdint>

// What a file was when it was last read: its identity, size and change times to the nanosecond.
// A rewrite, a replacement under the same name or a file of that name in another folder gives
// another stamp, so what was read from it can be kept until the stamp changes.
struct TFileStamp
{
    QString Path;   // absolute
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t Size = -1;
    std::int64_t ModifiedNs = 0;
    std::int64_t ChangedNs = 0;

    // False, leaving AStamp as it was, when the file cannot be examined (missing, no access).
    static bool Of(const QString& AFileName, TFileStamp& AStamp);
    friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};

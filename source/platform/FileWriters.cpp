/*
 * Reads who may write a path from its raw access-ACL extended attribute, or from the mode bits
 * when the path has no ACL, and answers group-membership questions from the user and group
 * databases. ReadWriters makes two passes over the ACL entries: the first finds the mask and the
 * second applies it to each entry. The database lookups share one pattern. A 16 KiB buffer is
 * doubled whenever the call reports ERANGE, up to 1 MiB. Past that size the lookup counts as
 * failed, the same as a missing entry.
 */
#include "platform/FileWriters.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The access ACL as the kernel hands it out: a version, then entries of tag, permissions and id,
// all little-endian.
constexpr char kAclName[] = "system.posix_acl_access";
constexpr std::uint32_t kAclVersion = 2;
constexpr size_t kHeaderSize = 4, kEntrySize = 8;
constexpr std::uint16_t kUser = 0x02, kGroupObj = 0x04, kGroup = 0x08, kMask = 0x10, kOther = 0x20;
constexpr std::uint16_t kWrite = 0x02;

// Reads ACount bytes as a little-endian number, starting from the last byte: bytes 0x34 0x12 give
// 0x1234.
std::uint32_t Little(const unsigned char* ABytes, int ACount)
{
    std::uint32_t value = 0;
    for (int i = ACount - 1; i >= 0; --i)
        value = value << 8 | ABytes[i];
    return value;
}

// The strerror text in the local 8-bit encoding.
QString SystemReason(int AError)
{
    return QString::fromLocal8Bit(std::strerror(AError));
}

// Every entry of the user database, until AEach says no more.
template <typename TEach> void EachUser(TEach AEach)
{
    // Stops on the first error, at the end of the database, or when AEach returns false; endpwent
    // closes the enumeration on every one of these ways out.
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    setpwent();
    for (;;) {
        const int error = getpwent_r(&entry, buffer.data(), buffer.size(), &found);
        // A buffer too small for an entry is doubled and the call is retried; once the buffer has
        // reached 1 MiB, an ERANGE ends the walk like any other error.
        if (error == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || !found || !AEach(*found))
            break;
    }
    endpwent();
}

bool GroupEntry(gid_t AGroup, std::vector<char>& ABuffer, group& AEntry)
{
    group* found = nullptr;
    int error = 0;
    // False when the group is not found or on any error, including an entry that does not fit in 1
    // MiB.
    while ((error = getgrgid_r(AGroup, &AEntry, ABuffer.data(), ABuffer.size(), &found)) == ERANGE &&
        ABuffer.size() < (1u << 20))
        ABuffer.resize(ABuffer.size() * 2);
    return error == 0 && found;
}

bool UserEntry(uid_t AUser, std::vector<char>& ABuffer, passwd& AEntry)
{
    passwd* found = nullptr;
    int error = 0;
    while ((error = getpwuid_r(AUser, &AEntry, ABuffer.data(), ABuffer.size(), &found)) == ERANGE &&
        ABuffer.size() < (1u << 20))
        ABuffer.resize(ABuffer.size() * 2);
    return error == 0 && found;
}

}   // namespace

bool ReadWriters(const QString& APath, const struct stat& AStat, TWriters& AWriters, QString& AReason)
{
    AWriters = {};
    const QByteArray native = QFile::encodeName(APath);
    // Room for the header and 16 entries at first; on ERANGE, the size reported by a probe with a
    // null buffer, or double the buffer when the probe gives nothing, for at most four tries.
    std::vector<unsigned char> acl(kHeaderSize + 16 * kEntrySize);
    ssize_t size = -1;
    for (int attempt = 0; attempt < 4; ++attempt) {
        size = getxattr(native.constData(), kAclName, acl.data(), acl.size());
        // Stops on success or on any error other than a too-small buffer; the errno read below is
        // the one left by this call.
        if (size >= 0 || errno != ERANGE)
            break;
        const ssize_t needed = getxattr(native.constData(), kAclName, nullptr, 0);
        acl.resize(needed > 0 ? static_cast<size_t>(needed) : acl.size() * 2);
    }
    if (size < 0) {
        // No ACL stored, or a file system without ACLs: the mode's group and other write bits say
        // it all. Any other failure is returned with its reason.
        if (errno != ENODATA && errno != ENOTSUP) {
            AReason = SystemReason(errno);
            return false;
        }
        AWriters.Everyone = AStat.st_mode & S_IWOTH;
        AWriters.OwnGroup = AStat.st_mode & S_IWGRP;
        return true;
    }
    const size_t bytes = static_cast<size_t>(size);
    // A length that is not a header plus whole entries, or an unknown version, is refused rather
    // than read in part.
    if (bytes < kHeaderSize || (bytes - kHeaderSize) % kEntrySize != 0 || Little(acl.data(), 4) != kAclVersion) {
        AReason = QStringLiteral("its access control list cannot be read");
        return false;
    }
    // Without a mask (no named entries) the group's own entry counts as it stands.
    std::uint16_t mask = 0x07;
    // First pass: a mask entry, if there is one, limits named users, named groups and the owning
    // group. Without one, 0x07 lets every bit through.
    for (size_t at = kHeaderSize; at + kEntrySize <= bytes; at += kEntrySize)
        if (Little(&acl[at], 2) == kMask)
            mask = static_cast<std::uint16_t>(Little(&acl[at + 2], 2));
    for (size_t at = kHeaderSize; at + kEntrySize <= bytes; at += kEntrySize) {
        const std::uint16_t tag = static_cast<std::uint16_t>(Little(&acl[at], 2));
        const std::uint16_t perm = static_cast<std::uint16_t>(Little(&acl[at + 2], 2));
        const std::uint32_t id = Little(&acl[at + 4], 4);
        // The write bit must survive the mask: a named group with rw- (6) under a mask of r-- (4)
        // gives 6 & 2 & 4 = 0, so that group does not write.
        const bool writes = perm & kWrite & mask;
        switch (tag) {
        case kUser:
            if (writes)
                AWriters.Users << static_cast<uid_t>(id);
            break;
        // With an ACL, the owning group's own entry decides OwnGroup, not the mode's group bits.
        case kGroupObj: AWriters.OwnGroup = writes; break;
        case kGroup:
            if (writes)
                AWriters.Groups << static_cast<gid_t>(id);
            break;
        // Other users are not subject to the mask, so their write bit counts as it stands; any
        // other tag, the mask among them, adds no writer.
        case kOther: AWriters.Everyone = perm & kWrite; break;
        default: break;
        }
    }
    return true;
}

bool GroupOnlyOf(gid_t AGroup, uid_t AUser)
{
    // Only AUser and uid 0 leave the group's answer unchanged; any other member makes it false.
    const auto trusted = [AUser](uid_t AUid) { return AUid == AUser || AUid == 0; };
    std::vector<char> buffer(16384);
    group entry {};
    // A group that cannot be looked up has no listed members to check; the scan of primary groups
    // below still runs.
    if (GroupEntry(AGroup, buffer, entry))
        for (char** member = entry.gr_mem; member && *member; ++member) {
            const passwd* user = getpwnam(*member);
            // A name the user database does not know may still be someone's, elsewhere.
            if (!user || !trusted(user->pw_uid))
                return false;
        }
    bool only = true;
    // Users whose primary group is AGroup belong to it without being listed; the walk stops at the
    // first such user other than AUser or root.
    EachUser([&](const passwd& AEntry) {
        if (AEntry.pw_gid == AGroup && !trusted(AEntry.pw_uid))
            only = false;
        return only;
    });
    return only;
}

bool UserInGroup(uid_t AUser, gid_t AGroup)
{
    std::vector<char> buffer(16384);
    passwd entry {};
    if (!UserEntry(AUser, buffer, entry))
        return false;
    if (entry.pw_gid == AGroup)
        return true;
    std::vector<gid_t> groups(64);
    int count = static_cast<int>(groups.size());
    // getgrouplist returns -1 when the list is too small and sets count to the number it needs;
    // the list is grown to that and the call retried. A count that did not grow means the failure
    // is not about size.
    while (getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) < 0) {
        if (count <= static_cast<int>(groups.size()))
            return false;
        groups.resize(static_cast<size_t>(count));
    }
    // Only the first count entries are filled.
    return std::find(groups.begin(), groups.begin() + count, AGroup) != groups.begin() + count;
}

bool ProcessInGroup(gid_t AGroup)
{
    // The effective group is checked on its own, since the supplementary list need not contain it.
    if (AGroup == getegid())
        return true;
    // A first call with zero asks only for the number of groups; zero or an error counts as not a
    // member.
    const int count = getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, AGroup) != groups.begin() + got;
}

QString UserName(uid_t AUser)
{
    std::vector<char> buffer(16384);
    passwd entry {};
    // A uid with no entry shows as its number, for example 1234.
    return UserEntry(AUser, buffer, entry) ? QFile::decodeName(entry.pw_name) : QString::number(AUser);
}

QString GroupName(gid_t AGroup)
{
    std::vector<char> buffer(16384);
    group entry {};
    return GroupEntry(AGroup, buffer, entry) ? QFile::decodeName(entry.gr_name) : QString::number(AGroup);
}

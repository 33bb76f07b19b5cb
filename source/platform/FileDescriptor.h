#pragma once
// The one owner of an open file descriptor: it closes it when it goes, on every way out.
// For descriptors whose close cannot fail in a way that matters (folders, locks, pidfds); a file
// that was written checks its close() itself. Closing leaves errno as it was, so a failure just
// met can still be told after the descriptors on the way out are gone.
#include <cerrno>
#include <utility>

#include <unistd.h>

class TFileDescriptor
{
public:
    TFileDescriptor() = default;
    explicit TFileDescriptor(int AFd) : FFd(AFd) { }
    ~TFileDescriptor() { Reset(); }
    TFileDescriptor(TFileDescriptor&& AOther) noexcept : FFd(AOther.Release()) { }
    TFileDescriptor& operator=(TFileDescriptor&& AOther) noexcept
    {
        Reset(AOther.Release());
        return *this;
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;

    int Get() const { return FFd; }
    bool Valid() const { return FFd >= 0; }
    // The descriptor is the caller's from now on.
    int Release() { return std::exchange(FFd, -1); }
    void Reset(int AFd = -1)
    {
        if (FFd >= 0) {
            const int error = errno;
            ::close(FFd);
            errno = error;
        }
        FFd = AFd;
    }

private:
    int FFd = -1;
};

/*
 * The constructor opens the library, resolves each Sim_ entry point into a function pointer,
 * resets the simulator, and points the reader layer at the same file. Tests then drive the reader
 * through these pointers while the code under test calls into it. A missing library or symbol is
 * reported as a non-fatal test failure and leaves that pointer null. SimRecords builds reading
 * records, and WaitUntil runs the event loop for results that arrive asynchronously.
 */
#pragma once
// Drives the simulated reader library: loads the same file the reader layer loads (so both share
// one simulated reader) and resolves its Sim_* control calls.
#include "device/mWyvex.Dll.h"
#include "support/TestWait.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QString>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>
#include <vector>

#ifndef VELTRANA_SIMREADER
#error "VELTRANA_SIMREADER must name the simulated reader library"
#endif

class SimReader
{
public:
    SimReader()
    {
        // RTLD_NOW binds every symbol at load, so a broken library fails here instead of at a
        // later call; RTLD_LOCAL keeps its symbols out of the global namespace.
        FHandle = dlopen(VELTRANA_SIMREADER, RTLD_NOW | RTLD_LOCAL);
        if (!FHandle) {
            // ADD_FAILURE does not end the test, so resolution goes on and every pointer stays
            // null.
            ADD_FAILURE() << "cannot load " << VELTRANA_SIMREADER << ": " << dlerror();
        }
        Resolve(Reset, "Sim_Reset");
        Resolve(AddTag, "Sim_AddTag");
        Resolve(SetIDm, "Sim_SetIDm");
        Resolve(SetDeviceInfo, "Sim_SetDeviceInfo");
        Resolve(SetReadings, "Sim_SetReadings");
        Resolve(SetCount, "Sim_SetCount");
        Resolve(SetPreference, "Sim_SetPreference");
        Resolve(SetBlock, "Sim_SetBlock");
        Resolve(GetDeviceInfo, "Sim_GetDeviceInfo");
        Resolve(GetPreference, "Sim_GetPreference");
        Resolve(GetBlock, "Sim_GetBlock");
        Resolve(Enter, "Sim_Enter");
        Resolve(Leave, "Sim_Leave");
        Resolve(FailRaw, "Sim_Fail");
        Resolve(ShortRaw, "Sim_Short");
        Resolve(ScriptRaw, "Sim_Script");
        Resolve(SetDelay, "Sim_SetDelay");
        Resolve(CallsRaw, "Sim_Calls");
        Resolve(LastFrameRaw, "Sim_LastFrame");
        Resolve(BadArguments, "Sim_BadArguments");
        Resolve(PortOpen, "Sim_PortOpen");
        // Called only when resolved, so a missing library fails the test instead of crashing here.
        if (Reset)
            Reset();
        // Set after resolving, so the reader layer loads this same file when it opens the library.
        TWyvexDll::SetLibraryFile(VELTRANA_SIMREADER);
    }
    ~SimReader()
    {
        // dlclose releases only this handle's reference; the library stays loaded while any other
        // handle holds it.
        if (FHandle)
            dlclose(FHandle);
    }
    // Not copyable, so the handle is closed exactly once.
    SimReader(const SimReader&) = delete;
    SimReader& operator=(const SimReader&) = delete;

    void Fail(const char* what, int code, int skip = 0, int count = 1) { FailRaw(what, code, skip, count); }
    // The next `count` answers of `what` (after `skip`) lack their last `blocks` blocks; keepCount
    // leaves their block count as asked (a cut answer).
    void Short(const char* what, int blocks, bool keepCount, int skip = 0, int count = 1)
    {
        ShortRaw(what, blocks, keepCount ? 1 : 0, skip, count);
    }
    // A length no call passes on purpose; it marks "use the data's own length".
    static constexpr int AsData = -1000000;
    // reported: the length the library claims; AsData claims the data's own length.
    void Script(const char* call, int code, const QByteArray& data = {}, int reported = AsData)
    {
        // For example, 3 bytes of data with reported left at AsData passes 3 twice; reported set
        // to 1 passes the same 3 bytes but claims 1.
        ScriptRaw(call, code, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<int>(data.size()),
                  reported == AsData ? static_cast<int>(data.size()) : reported);
    }
    int Calls(const char* what) { return CallsRaw(what); }
    QByteArray LastFrame()
    {
        // A 4096-byte buffer, cut down to the count the library returns.
        QByteArray out(4096, '\0');
        out.truncate(LastFrameRaw(reinterpret_cast<unsigned char*>(out.data()), 4096));
        return out;
    }
    QByteArray DeviceInfo(int tag)
    {
        // The same pattern with a 32-byte buffer.
        QByteArray out(32, '\0');
        out.truncate(GetDeviceInfo(tag, reinterpret_cast<unsigned char*>(out.data())));
        return out;
    }
    // A tag with device information; clock is year - 2000, month, day, hour, minute.
    int NewTag(int kind, int model, const QByteArray& clock, const char* id, const char* idCode)
    {
        const int tag = AddTag(kind);
        SetDeviceInfo(tag, 0x01, model, reinterpret_cast<const unsigned char*>(clock.constData()), id, idCode);
        return tag;
    }
    void Readings(int tag, const QByteArray& records)
    {
        // The record count is size / 8, so trailing bytes of a partial record are not counted.
        SetReadings(tag, reinterpret_cast<const unsigned char*>(records.constData()),
                    static_cast<int>(records.size() / 8));
    }

    void (*Reset)() = nullptr;
    int (*AddTag)(int) = nullptr;
    void (*SetIDm)(int, const unsigned char*) = nullptr;
    void (*SetDeviceInfo)(int, int, int, const unsigned char*, const char*, const char*) = nullptr;
    void (*SetReadings)(int, const unsigned char*, int) = nullptr;
    void (*SetCount)(int, int) = nullptr;
    void (*SetPreference)(int, int, int, int, int) = nullptr;
    void (*SetBlock)(int, int, const unsigned char*) = nullptr;
    int (*GetDeviceInfo)(int, unsigned char*) = nullptr;
    int (*GetPreference)(int, unsigned char*) = nullptr;
    int (*GetBlock)(int, int, unsigned char*) = nullptr;
    void (*Enter)(int) = nullptr;
    void (*Leave)() = nullptr;
    void (*SetDelay)(int) = nullptr;
    int (*BadArguments)() = nullptr;
    int (*PortOpen)() = nullptr;

    static constexpr int Felica = 1;
    static constexpr int SIC4310 = 2;

private:
    template <typename T>
    void Resolve(T& slot, const char* name)
    {
        // With no handle, every slot stays null; the void pointer from dlsym is cast to the slot's
        // function type.
        slot = FHandle ? reinterpret_cast<T>(dlsym(FHandle, name)) : nullptr;
        if (!slot) {
            ADD_FAILURE() << "simulated reader lacks " << name;
        }
    }
    void* FHandle = nullptr;
    void (*FailRaw)(const char*, int, int, int) = nullptr;
    void (*ShortRaw)(const char*, int, int, int, int) = nullptr;
    void (*ScriptRaw)(const char*, int, const unsigned char*, int, int) = nullptr;
    int (*CallsRaw)(const char*) = nullptr;
    int (*LastFrameRaw)(unsigned char*, int) = nullptr;
};

// Readings as the tag keeps them: 8 bytes each, record 1 first, one minute apart from the start.
inline QByteArray SimRecords(int count, int firstValue = 100)
{
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        // Record i is i minutes after midnight of day 1, and the day wraps every 28 days: i = 1500
        // gives day 2, hour 1, minute 0.
        const int minutes = i;
        const int day = 1 + (minutes / (24 * 60)) % 28;
        const int hour = (minutes / 60) % 24;
        const int minute = minutes % 60;
        // The value rises by one per record and wraps every 400 records, so firstValue 100 gives
        // 100 to 499.
        const int value = firstValue + (i % 400);
        // Two fixed bytes, then day, hour and minute, then the value in two bytes with the high
        // byte first (300 gives 0x01, 0x2C), then a zero byte.
        const char record[8] = {26, 1, static_cast<char>(day), static_cast<char>(hour), static_cast<char>(minute),
                                static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF), 0};
        out.append(record, 8);
    }
    return out;
}

// Runs the GUI thread's event loop until pred holds; the loop wakes at once for the worker's
// hand-overs, so a download is not slowed by polling.
inline bool WaitUntil(const std::function<bool()>& pred, int timeoutMs = kTestWaitMs)
{
    // Checked first, so a condition that already holds returns without running the loop.
    if (pred())
        return true;
    QEventLoop loop;
    QTimer poll;
    QElapsedTimer elapsed;
    elapsed.start();
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // Every tick checks again, and the loop quits once pred holds or the time is past the
        // timeout.
        if (pred() || elapsed.elapsed() > timeoutMs)
            loop.quit();
    });
    poll.start(1);
    loop.exec();
    // Returns pred's last value, so a timeout gives false unless the condition came true at the
    // very end.
    return pred();
}

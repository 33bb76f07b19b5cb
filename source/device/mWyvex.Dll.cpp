/*
 * Routes all access to the reader library through one process-wide state guarded by a single
 * mutex: the chosen file, the handle and resolved calls, the last result code, the last answer and
 * the port flag. Load resolves the library and every call it needs. After InitPort opens the port,
 * the library is neither swapped nor unloaded until Close. Calls that return an answer go through
 * Exchange, which refuses reported lengths outside the buffer. Success, ErCode, ErMsg, Buffer and
 * GetBufferStr read the outcome of the most recent call from any thread, so they must be read
 * before another call replaces it.
 */
#include "device/mWyvex.Dll.h"

#include "framework/mLog.CodeSite.h"
#include "framework/mUtils.h"
#include "platform/Format.h"

#include <dlfcn.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace {

// Our own code for an answer longer than the buffer it was given: such an answer is refused.
constexpr int OverlongAnswerCode = -2;

struct TWyvexDllState
{
    std::mutex Lock;
    QString LibraryFile;
    QString LoadedFile;
    void* Handle = nullptr;
    TWyvexDllTable Calls;
    // -1 until a call is made; 0 means the last call succeeded.
    int LastCode = -1;
    QByteArray Buffer;
    int BufferLength = 0;
    bool PortOpen = false;
};

TWyvexDllState& State()
{
    // Created on first use and shared by every TWyvexDll call.
    static TWyvexDllState state;
    return state;
}

void LogError(const QString& text)
{
    if (Log)
        Log->Error(text);
}

template <typename T>
bool Resolve(TWyvexDllState& s, T& slot, const char* name)
{
    slot = reinterpret_cast<T>(dlsym(s.Handle, name));
    if (!slot)
        LogError(Format("NFC reader library \"%s\" has no call \"%s\"; the reader can not be used",
                        {s.LoadedFile, QString::fromLatin1(name)}));
    return slot != nullptr;
}

bool LoadLocked(TWyvexDllState& s)
{
    // The file is the one set through SetLibraryFile, else the environment variable, else the
    // default. If that file is already loaded, nothing is done.
    const QString file = s.LibraryFile.isEmpty()
                             ? (qEnvironmentVariableIsEmpty(TWyvexDll::LibraryFileVariable)
                                    ? QString::fromLatin1(TWyvexDll::DefaultLibraryFile)
                                    : qEnvironmentVariable(TWyvexDll::LibraryFileVariable))
                             : s.LibraryFile;
    if (s.Handle && s.LoadedFile == file)
        return true;
    // With the port open, a request for another file keeps the current library and reports whether
    // one is loaded.
    if (s.PortOpen)
        return s.Handle != nullptr;   // never swap the library under an open port
    if (s.Handle) {
        dlclose(s.Handle);
        s.Handle = nullptr;
        s.Calls = {};
    }
    s.LoadedFile = file;
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call.
    s.Handle = dlopen(file.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!s.Handle) {
        const char* why = dlerror();
        LogError(Format("NFC reader library \"%s\" can not be loaded (%s); the reader can not be used",
                        {file, QString::fromLocal8Bit(why ? why : "")}));
        return false;
    }
    TWyvexDllTable& c = s.Calls;
    // The chain stops at the first missing call, so only that one is logged. Any missing call
    // unloads the library and empties the table, so a half-filled table is never kept.
    const bool all = Resolve(s, c.DE_InitPort, "DE_InitPort") && Resolve(s, c.DE_ClosePort, "DE_ClosePort")
                     && Resolve(s, c.DE_Polling, "DE_Polling") && Resolve(s, c.DE_RFOn, "DE_RFOn")
                     && Resolve(s, c.DE_RFOff, "DE_RFOff") && Resolve(s, c.DE_BuzzerOn, "DE_BuzzerOn")
                     && Resolve(s, c.DE_BuzzerOff, "DE_BuzzerOff") && Resolve(s, c.DE_GetVersion, "DE_GetVersion")
                     && Resolve(s, c.DEA_Idle_Req, "DEA_Idle_Req")
                     && Resolve(s, c.DEA_AntiSelLevel, "DEA_AntiSelLevel") && Resolve(s, c.DEA_Read, "DEA_Read")
                     && Resolve(s, c.DEA_Write, "DEA_Write") && Resolve(s, c.GetErrMsg, "GetErrMsg");
    if (!all) {
        dlclose(s.Handle);
        s.Handle = nullptr;
        s.Calls = {};
        return false;
    }
    return true;
}

// One exchange that answers into the shared buffer. The library is told the buffer's size in the
// length argument; whatever it reports back is checked against that size before any byte is kept.
template <typename Call>
bool Exchange(TWyvexDllState& s, int size, Call call)
{
    // The buffer is zero-filled to size on every exchange, replacing the previous answer.
    s.Buffer = QByteArray(size, '\0');
    int length = size;
    s.LastCode = call(&length, reinterpret_cast<unsigned char*>(s.Buffer.data()));
    // For example, a buffer of 64 with 80 reported sets code -2, empties the buffer and returns
    // false; a negative length is refused the same way.
    if (s.LastCode == 0 && (length < 0 || length > size)) {
        LogError(Format("NFC reader answered %d bytes into a buffer of %d; answer refused", {length, size}));
        s.LastCode = OverlongAnswerCode;
    }
    if (s.LastCode != 0) {
        s.Buffer.clear();
        s.BufferLength = 0;
        return false;
    }
    s.Buffer.truncate(length);
    s.BufferLength = length;
    return true;
}

}   // namespace

QString TWyvexDll::LibraryFile()
{
    TWyvexDllState& s = State();
    std::lock_guard lock(s.Lock);
    if (!s.LibraryFile.isEmpty())
        return s.LibraryFile;
    // This makes the same choice as LoadLocked without loading anything.
    return qEnvironmentVariableIsEmpty(LibraryFileVariable) ? QString::fromLatin1(DefaultLibraryFile)
                                                            : qEnvironmentVariable(LibraryFileVariable);
}

void TWyvexDll::SetLibraryFile(const QString& file)
{
    TWyvexDllState& s = State();
    std::lock_guard lock(s.Lock);
    s.LibraryFile = file;
}

bool TWyvexDll::Load()
{
    TWyvexDllState& s = State();
    std::lock_guard lock(s.Lock);
    return LoadLocked(s);
}

bool TWyvexDll::Loaded()
{
    TWyvexDllState& s = State();
    std::lock_guard lock(s.Lock);
    return s.Handle != nullptr;
}

void TWyvexDll::Initialize()
{
    TWyvexDllState& s = State();
    std::lock_guard lock(s.Lock);
    // Only resets the flags; it neither loads the library nor closes a port.
    s.PortOpen = false;
    s.LastCode = -1;
}

void TWyvexDll::Finalize()
{
    TWyvexDllState& s = State();
    std::lock_guard lock(s.Lock);
    s.Buffer.clear();
    s.BufferLength = 0;
    s.LastCode = -1;
    // The library is unloaded only when no port is open; otherwise it stays loaded.
    if (s.Handle && !s.PortOpen) {
        dlclose(s.Handle);
        s.Handle = nullptr;
        s.Calls = {};
        s.LoadedFile.clear();
    }
}

bool TWyvexDll::InitPort()
{
    TWyvexDllState& s = State();
    std::lock_guard lock(s.Lock);
    if (!LoadLocked(s))
        return false;
    // The port counts as open only when the call returns the port number itself.
    s.LastCode = s.Calls.DE_InitPort(Port, 0);
    s.PortOpen = s.LastCode == Port;
    if (!s.PortOpen)
        LogError(Format("NFC reader port %d could not be opened (code %d)", {Port, s.LastCode}));
    return s.PortOpen;
}

void TWyvexDll::Close()
{
    TWyvexDllState& s = State();
    std::lock_guard lock(s.Lock);
    // The flag is cleared even when no library is loaded.
    if (s.Handle)
        s.Calls.DE_ClosePort(Port);
    s.PortOpen = false;
}

bool TWyvexDll::PortOpen()
{
    TWyvexDllState& s = State();
    std::lock_guard lock(s.Lock);
    return s.PortOpen;
}

bool TWyvexDll::Polling(const QByteArray& bytes)
{
    TWyvexDllState& s = State();
    std::lock_guard lock(s.Lock);
    if (!s.Handle)
        return false;
    const bool ok = Exchange(s, LongBufferSize, [&](int* length, unsigned char* buffer) {
        return s.Calls.DE_Polling(Port, static_cast<int>(bytes.size()),
                                  reinterpret_cast<const unsigned char*>(bytes.constData()), length, buffer,
                                  PollingTimeout);
    });
    // A poll that succeeds with an empty answer counts as finding nothing, and the buffer is
    // emptied.
    if (ok && s.BufferLength > 0)
        return true;
    s.Buffer.clear();
    s.BufferLength = 0;
    return false;
}

bool TWyvexDll::IdleReq()
{
    TWyvexDllState& s = State();
    std::lock_guard lock(s.Lock);
    if (!s.Handle)
        return false;
    const bool ok = Exchange(s, ShortBufferSize, [&](int* length, unsigned char* buffer) {
        return s.Calls.DEA_Idle_Req(Port, length, buffer);
    });
    if (!ok || s.BufferLength != 3) {
        s.Buffer.clear();
        s.BufferLength = 0;
        return false;
    }
    // A three-byte answer that differs from the expected bytes stays in the buffer, but the call
    // returns false.
    return s.Buffer == QByteArray("\x00\x44\x00", 3);
}

bool TWyvexDll::AntiSelLevel()
{
    TWyvexDllState& s = State();
    std::lock_guard lock(s.Lock);
    if (!s.Handle)
        return false;
    return Exchange(s, ShortBufferSize, [&](int* length, unsigned char* buffer) {
        return s.Calls.DEA_AntiSelLevel(Port, length, buffer);
    });
}

bool TWyvexDll::Read(int blockNo)
{
    TWyvexDllState& s = State();
    std::lock_guard lock(s.Lock);
    if (!s.Handle)
        return false;
    return Exchange(s, ShortBufferSize, [&](int* length, unsigned char* buffer) {
        return s.Calls.DEA_Read(Port, blockNo, length, buffer);
    });
}

bool TWyvexDll::Write(int blockNo, const QByteArray& data)
{
    TWyvexDllState& s = State();
    std::lock_guard lock(s.Lock);
    if (!s.Handle)
        return false;
    // Write does not touch the buffer, so the previous answer remains readable.
    s.LastCode = s.Calls.DEA_Write(Port, blockNo, static_cast<int>(data.size()),
                                   reinterpret_cast<const unsigned char*>(data.constData()));
    return s.LastCode == 0;
}

bool TWyvexDll::RFRefresh()
{
    TWyvexDllState& s = State();
    std::lock_guard lock(s.Lock);
    if (!s.Handle)
        return false;
    s.LastCode = s.Calls.DE_RFOff(Port);
    // RF is switched back on only if switching it off succeeded; LastCode holds the code of the
    // first call that failed.
    if (s.LastCode == 0)
        s.LastCode = s.Calls.DE_RFOn(Port);
    return s.LastCode == 0;
}

bool TWyvexDll::BuzzerPlay(int playTime)
{
    TWyvexDllState& s = State();
    std::unique_lock lock(s.Lock);
    if (!s.Handle)
        return false;
    s.LastCode = s.Calls.DE_BuzzerOn(Port);
    if (s.LastCode != 0)
        return false;
    // The lock is held through the sleep, so every other reader call waits playTime milliseconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(playTime));
    s.LastCode = s.Calls.DE_BuzzerOff(Port);
    return s.LastCode == 0;
}

QString TWyvexDll::Version()
{
    TWyvexDllState& s = State();
    std::lock_guard lock(s.Lock);
    if (!s.Handle)
        return QString();
    QByteArray buffer(ShortBufferSize, '\0');
    int length = ShortBufferSize;
    const int code = s.Calls.DE_GetVersion(Port, &length, reinterpret_cast<unsigned char*>(buffer.data()));
    // For example, a reported length of 10 returns the character at index 8; any length under 2
    // gives an empty string. Version changes neither LastCode nor the buffer.
    if (code != 0 || length < 2 || length > ShortBufferSize)
        return QString();
    return QString(QChar::fromLatin1(buffer.at(length - 2)));
}

bool TWyvexDll::Success()
{
    TWyvexDllState& s = State();
    std::lock_guard lock(s.Lock);
    return s.LastCode == 0;
}

int TWyvexDll::ErCode()
{
    TWyvexDllState& s = State();
    std::lock_guard lock(s.Lock);
    return s.LastCode;
}

QString TWyvexDll::ErMsg()
{
    TWyvexDllState& s = State();
    std::lock_guard lock(s.Lock);
    if (!s.Handle)
        return QString();
    char text[ShortBufferSize + 1] = {};
    s.Calls.GetErrMsg(s.LastCode, text);
    // The array has one byte beyond ShortBufferSize so that this terminator always fits.
    text[ShortBufferSize] = '\0';
    return QString::fromLocal8Bit(text);
}

QByteArray TWyvexDll::Buffer()
{
    TWyvexDllState& s = State();
    std::lock_guard lock(s.Lock);
    return s.Buffer;
}

QString TWyvexDll::GetBufferStr()
{
    TWyvexDllState& s = State();
    std::lock_guard lock(s.Lock);
    // The hex text is given only when the last call succeeded.
    return s.LastCode == 0 ? BytesToHex(s.Buffer) : QString();
}

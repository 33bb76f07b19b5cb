// Simulated NFC reader library: the reader calls the program loads, over tags held in memory.
#include "simreader.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// The only port number accepted; DE_InitPort returns it as the open port's handle.
constexpr int ReaderPort = 100;
constexpr int CodeNoTag = 1;        // nothing answered
constexpr int CodeBadArgument = 2;
constexpr int CodePortClosed = 3;

struct Tag
{
    int Kind = SimFelica;
    // Echoed in polling answers and FeliCa answer heads, and compared against every FeliCa frame.
    unsigned char IDm[8] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
    // Header and model at 0 and 1, the clock at 2..6, the count at 7..8 (filled on read), the ID
    // at 13..15 and the ID code at 16..31.
    unsigned char Info[32] = {};
    // Negative means the number of stored records is reported; any other value overrides it.
    int Count = -1;
    Bytes Records;   // 8 bytes each
    unsigned char Preference[5] = {};
    // Blocks for DEA_Read and DEA_Write, by block number; a missing block reads as 16 zero bytes.
    std::map<int, Bytes> Blocks;
};

// Lets the first Skip matching calls through, then fails the next Count calls with Code.
struct FailRule
{
    std::string What;
    int Code;
    int Skip;
    int Count;
};

// Counts calls like FailRule; when it fires it cuts Blocks 16-byte blocks from an answer, and with
// KeepCount the count and length bytes still claim the full answer.
struct ShortRule
{
    std::string What;
    int Blocks;
    bool KeepCount;
    int Skip;
    int Count;
};

// A queued answer for one call name: its code, its bytes and the length to report, which may
// differ from the number of bytes held.
struct Scripted
{
    int Code;
    Bytes Data;
    int Reported;
};

// The whole simulated reader; every exported call takes Lock before it touches anything.
struct Reader
{
    std::mutex Lock;
    std::vector<Tag> Tags;
    int InField = 0;   // tag handle, 0 = none
    bool PortOpen = false;
    std::vector<FailRule> Fails;
    std::vector<ShortRule> Shorts;
    // Per call name, answers used first in, first out, ahead of the simulated behaviour.
    std::map<std::string, std::deque<Scripted>> Scripts;
    // Calls by name, including the frame kinds Frame works out and Polling, so one DE_Polling call
    // can be counted under two names.
    std::map<std::string, int> Calls;
    Bytes LastFrame;
    int BadArguments = 0;
    int Delay = 0;
};

// One reader per process, created on first use; a function-local static is initialised
// thread-safely.
Reader& R()
{
    static Reader reader;
    return reader;
}

// Handles are 1-based positions in Tags: handle 1 is Tags[0], and handle 0 or any unknown handle
// gives nullptr.
Tag* TagOf(Reader& r, int handle)
{
    if (handle < 1 || handle > static_cast<int>(r.Tags.size()))
        return nullptr;
    return &r.Tags[handle - 1];
}

Tag* Present(Reader& r) { return TagOf(r, r.InField); }

// Counts the call and tells whether a failure rule fires for it.
bool Failing(Reader& r, const std::string& what, int& code)
{
    // Counted before any rule is checked, so failed calls show up in Sim_Calls too.
    ++r.Calls[what];
    for (FailRule& rule : r.Fails) {
        if (rule.What != what || rule.Count <= 0)
            continue;
        // A skipping rule moves on to later rules, so one call can count one rule down and fire
        // another. E.g. Sim_Fail("DE_Polling", 5, 2, 1) lets calls 1 and 2 through, fails call 3
        // with 5, and passes again afterwards.
        if (rule.Skip > 0) {
            --rule.Skip;
            continue;
        }
        --rule.Count;
        code = rule.Code;
        return true;
    }
    return false;
}

bool Script(Reader& r, const std::string& call, Scripted& out)
{
    auto it = r.Scripts.find(call);
    // Nothing queued, or the queue used up: the simulated behaviour answers instead.
    if (it == r.Scripts.end() || it->second.empty())
        return false;
    out = it->second.front();
    it->second.pop_front();
    return true;
}

// Copies an answer into the caller's buffer, never past the size the caller gave in *length,
// and reports the answer's full length.
int Answer(const Bytes& data, int reported, int* length, unsigned char* buffer)
{
    const int capacity = length ? *length : 0;
    // A negative capacity counts as 0. E.g. a 19-byte answer into 16 bytes copies 16 and reports
    // 19, so the caller can tell the answer was cut.
    const int n = std::min<int>(static_cast<int>(data.size()), std::max(capacity, 0));
    if (buffer && n > 0)
        std::memcpy(buffer, data.data(), static_cast<size_t>(n));
    if (length)
        *length = reported;
    // Always success; failures go through Fail.
    return 0;
}

int Fail(int code, int* length)
{
    // A failed call never leaves a stale length behind.
    if (length)
        *length = 0;
    return code;
}

int Reported(const Tag& t) { return t.Count >= 0 ? t.Count : static_cast<int>(t.Records.size() / 8); }

Bytes InfoArea(const Tag& t)
{
    Bytes info(t.Info, t.Info + 32);
    const int count = Reported(t);
    // Written big-endian into bytes 7 and 8 on every read, whatever Info held there: 300 gives 01
    // 2C.
    info[7] = static_cast<unsigned char>((count >> 8) & 0xFF);
    info[8] = static_cast<unsigned char>(count & 0xFF);
    return info;
}

// The answer head of a tag: FeliCa 50 LEN code IDm st1 st2; SIC4310 41 B3 LEN code fixed st1 st2.
Bytes Head(const Tag& t, unsigned char code)
{
    Bytes out;
    if (t.Kind == SimFelica) {
        out = {0x50, 0x00, code};
        out.insert(out.end(), t.IDm, t.IDm + 8);
    } else {
        out = {0x41, 0xB3, 0x00, code, 0x43, 0x10, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    }
    // st1 and st2 are always zero. The length byte at index 1 or 2 stays 0 until SetLength fills
    // it; the head is 13 bytes for FeliCa and 14 for SIC4310.
    out.push_back(0x00);
    out.push_back(0x00);
    return out;
}

void SetLength(const Tag& t, Bytes& out)
{
    const size_t at = t.Kind == SimFelica ? 1 : 2;
    // Counts the bytes after the length byte; a bare head gets 11 for either kind.
    out[at] = static_cast<unsigned char>((out.size() - at - 1) & 0xFF);
}

// Applies the first short rule that fires for this answer of `what`.
void Shorten(Reader& r, const std::string& what, const Tag& t, Bytes& out)
{
    for (ShortRule& rule : r.Shorts) {
        if (rule.What != what || rule.Count <= 0)
            continue;
        if (rule.Skip > 0) {
            --rule.Skip;
            continue;
        }
        --rule.Count;
        // Index of the block count that ReadAnswer appends right after the head.
        const size_t countAt = t.Kind == SimFelica ? 13 : 14;
        // Never cuts into the head or the count byte. E.g. a FeliCa answer of 3 blocks is 62
        // bytes; Blocks = 1 cuts 16 and leaves 46, with count 2 and length 44 unless KeepCount is
        // set.
        const size_t cut = std::min(out.size() - countAt - 1, static_cast<size_t>(std::max(rule.Blocks, 0)) * 16);
        out.resize(out.size() - cut);
        if (!rule.KeepCount) {
            out[countAt] = static_cast<unsigned char>(out[countAt] - cut / 16);
            SetLength(t, out);
        }
        // Only the first rule that fires applies to a given answer.
        return;
    }
}

Bytes ReadAnswer(const Tag& t, const Bytes& data)
{
    Bytes out = Head(t, 0x07);
    // Every caller passes a multiple of 16 bytes: 32 for the info area, 16 for the preference,
    // blocks * 16 for records.
    out.push_back(static_cast<unsigned char>(data.size() / 16));
    out.insert(out.end(), data.begin(), data.end());
    SetLength(t, out);
    return out;
}

Bytes Records(const Tag& t, int first, int last, int blocks)
{
    // Zero-filled, two 8-byte records per block; records are numbered from 1.
    Bytes data(static_cast<size_t>(blocks) * 16, 0);
    const int stored = static_cast<int>(t.Records.size() / 8);
    size_t at = 0;
    for (int record = first; record <= last && at + 8 <= data.size(); ++record, at += 8) {
        // Records outside 1..stored still use up their slot, which stays zero. E.g. first 0 and
        // last 3 into 2 blocks leaves bytes 0..7 zero and puts records 1..3 at 8..31.
        if (record < 1 || record > stored)
            continue;
        std::copy_n(t.Records.begin() + (record - 1) * 8, 8, data.begin() + static_cast<long>(at));
    }
    return data;
}

// Interprets a read or write frame sent to the tag in the field.
int Frame(Reader& r, const unsigned char* snd, int sndLen, int* length, unsigned char* buffer)
{
    Tag* t = Present(r);
    const Bytes f(snd, snd + sndLen);
    size_t body = 0;   // offset of the block part
    // FeliCa frame: byte 1 is the length of the bytes after it, bytes 3..10 must be the tag's IDm
    // and three fixed bytes follow; the block part starts at 14.
    if (sndLen >= 4 && f[0] == 0x50) {
        if (!t || t->Kind != SimFelica || sndLen < 16 || f[1] != sndLen - 2 || !std::equal(t->IDm, t->IDm + 8, &f[3]))
            return Fail(CodeNoTag, length);
        if (f[11] != 0x01 || f[12] != 0x00 || f[13] != 0x0B)
            return Fail(CodeNoTag, length);
        body = 14;
    } else if (sndLen >= 4 && f[0] == 0x41 && f[1] == 0xB3) {
        static const unsigned char fixed[] = {0x43, 0x10, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x01, 0x00, 0x0B};
        if (!t || t->Kind != SimSIC4310 || sndLen < 20 || f[2] != sndLen - 3 || !std::equal(fixed, fixed + 11, &f[4]))
            return Fail(CodeNoTag, length);
        body = 15;
    } else {
        // Any other frame, a frame meant for the other kind of tag, or a frame with no tag present
        // answers as if no tag were there.
        return Fail(CodeNoTag, length);
    }
    const size_t end = f.size() - (t->Kind == SimFelica ? 1 : 2);   // time-out byte(s)
    // Bytes past the block part read as -1, so a short frame fails every comparison instead of
    // reading beyond its end.
    auto at = [&](size_t i) -> int { return body + i < end ? f[body + i] : -1; };
    std::string what;
    int code = 0;
    // Kinds are told apart by the first block bytes. Measure needs at least 7 block bytes; the
    // three writes need exactly 37, which is 5 header bytes and 32 data bytes.
    if (at(0) == 0x02 && at(1) == 0x06 && at(2) == 0x02 && at(3) == 0x10 && at(4) == 0x40)
        what = "DvcInfo";
    else if (at(0) == 0x02 && at(1) == 0x06 && at(2) == 0x02 && at(3) == 0x10 && at(4) == 0x41)
        what = "Preference";
    else if (at(0) >= 0x03 && at(1) == 0x06 && at(6) >= 0)
        what = "Measure";
    else if (at(0) == 0x02 && at(1) == 0x08 && at(2) == 0x02 && at(3) == 0x40 && at(4) == 0x00 && end - body == 37)
        what = "WriteID";
    else if (at(0) == 0x02 && at(1) == 0x08 && at(2) == 0x02 && at(3) == 0x41 && at(4) == 0x00 && end - body == 37)
        what = "WriteDate";
    else if (at(0) == 0x02 && at(1) == 0x08 && at(2) == 0x02 && at(3) == 0x41 && at(4) == 0x01 && end - body == 37)
        what = "WritePreference";
    else
        return Fail(CodeNoTag, length);
    // Failure rules are looked up under the frame kind, so Sim_Fail can target one read or write
    // instead of every DE_Polling.
    if (Failing(r, what, code))
        return Fail(code, length);

    Bytes out;
    if (what == "DvcInfo") {
        out = ReadAnswer(*t, InfoArea(*t));
    } else if (what == "Preference") {
        Bytes data(16, 0);
        data[0] = t->Info[0];
        data[1] = t->Info[1];
        std::copy_n(t->Preference, 5, data.begin() + 2);
        out = ReadAnswer(*t, data);
    } else if (what == "Measure") {
        // First and last record numbers are big-endian: 00 01 00 04 gives records 1..4.
        const int first = (at(3) << 8) | at(4);
        const int last = (at(5) << 8) | at(6);
        const int range = std::max(last - first + 1, 0);
        // FeliCa takes the block count from the first block byte. SIC4310 computes it as two
        // records per block rounded up, so 4 records give 2 blocks and 5 give 3.
        const int blocks = t->Kind == SimFelica ? at(0) : (range + 1) / 2;
        out = ReadAnswer(*t, Records(*t, first, last, blocks));
    }
    if (!out.empty()) {
        // Only read answers can be shortened.
        Shorten(r, what, *t, out);
    } else {
        // The written data starts after the 5 header bytes of the block part.
        const unsigned char* data = &f[body + 5];
        if (what == "WriteID") {
            // The ID goes to Info[13..15] and data bytes 16..31 to the ID code at Info[16..31],
            // the same places Sim_SetDeviceInfo fills.
            std::copy_n(data, 3, t->Info + 13);
            std::copy_n(data + 16, 16, t->Info + 16);
        } else if (what == "WriteDate") {
            std::copy_n(data, 5, t->Info + 2);
        } else {
            std::copy_n(data, 5, t->Preference);
        }
        // A write is answered with a bare head carrying code 0x09.
        out = Head(*t, 0x09);
        SetLength(*t, out);
    }
    // The full answer length is reported even when the caller's buffer is smaller.
    return Answer(out, static_cast<int>(out.size()), length, buffer);
}

bool PortOk(Reader& r, int port)
{
    // A wrong port number counts as a bad argument; the right one passes only while the port is
    // open.
    if (port != ReaderPort) {
        ++r.BadArguments;
        return false;
    }
    return r.PortOpen;
}

// Matches PortOk: a wrong number gives CodeBadArgument, a closed port CodePortClosed.
int PortCode(Reader&, int port) { return port != ReaderPort ? CodeBadArgument : CodePortClosed; }

int SimpleCall(const char* name, int port)
{
    Reader& r = R();
    std::lock_guard lock(r.Lock);
    // Failure rules come first, then scripted answers, then the port check, so a scripted code is
    // returned even when the port is closed.
    int code = 0;
    if (Failing(r, name, code))
        return code;
    Scripted s;
    if (Script(r, name, s))
        return s.Code;
    return PortOk(r, port) ? 0 : PortCode(r, port);
}

// Calls that only answer bytes: scripted answers first, else `answer` decides.
template <typename F>
int ByteCall(const char* name, int port, int* length, unsigned char* buffer, F answer)
{
    Reader& r = R();
    std::lock_guard lock(r.Lock);
    int code = 0;
    if (Failing(r, name, code))
        return Fail(code, length);
    Scripted s;
    // A scripted code of 0 answers with the scripted bytes and length; any other code fails with
    // the length set to zero.
    if (Script(r, name, s))
        return s.Code == 0 ? Answer(s.Data, s.Reported, length, buffer) : Fail(s.Code, length);
    if (!PortOk(r, port))
        return Fail(PortCode(r, port), length);
    return answer(r, length, buffer);
}

unsigned char Hex(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned char>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned char>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<unsigned char>(c - 'A' + 10);
    // Any other character counts as 0.
    return 0;
}

void HexInto(const char* hex, unsigned char* out, int n)
{
    // Stops at the end of the string or at an odd last digit and leaves the remaining output bytes
    // as they were: 12345 with n = 3 writes 12 34 and leaves the third byte.
    for (int i = 0; i < n && hex && hex[2 * i] && hex[2 * i + 1]; ++i)
        out[i] = static_cast<unsigned char>((Hex(hex[2 * i]) << 4) | Hex(hex[2 * i + 1]));
}

}   // namespace

// C names with default visibility, so the functions can be found by their plain names when the
// library is loaded.
#define SIM_EXPORT extern "C" __attribute__((visibility("default")))

// --- reader calls ---

SIM_EXPORT int DE_InitPort(int port, int baud)
{
    Reader& r = R();
    std::lock_guard lock(r.Lock);
    // Counted by hand, because DE_InitPort checks scripts but no failure rules.
    ++r.Calls["DE_InitPort"];
    Scripted s;
    if (Script(r, "DE_InitPort", s))
        return s.Code;
    // Only ReaderPort at baud 0 opens the port; the return value is the port handle.
    if (port != ReaderPort || baud != 0) {
        ++r.BadArguments;
        return CodeBadArgument;
    }
    r.PortOpen = true;
    return ReaderPort;
}

SIM_EXPORT int DE_ClosePort(int port)
{
    Reader& r = R();
    std::lock_guard lock(r.Lock);
    ++r.Calls["DE_ClosePort"];
    // Closing a port that is already closed also succeeds.
    if (port != ReaderPort) {
        ++r.BadArguments;
        return CodeBadArgument;
    }
    r.PortOpen = false;
    return 0;
}

SIM_EXPORT int DE_Polling(int port, int sndLen, const unsigned char* snd, int* rcvLen, unsigned char* rcv, int timeout)
{
    // The delay is read under the lock but slept outside it, so calls from other threads are not
    // held up during the wait.
    int delay = 0;
    {
        Reader& r = R();
        std::lock_guard lock(r.Lock);
        delay = r.Delay;
    }
    if (delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    Reader& r = R();
    std::lock_guard lock(r.Lock);
    int code = 0;
    if (Failing(r, "DE_Polling", code))
        return Fail(code, rcvLen);
    // Recorded after the failure rules but before scripts and argument checks, so Sim_LastFrame
    // shows scripted and rejected frames too.
    if (snd && sndLen > 0)
        r.LastFrame.assign(snd, snd + sndLen);
    else
        r.LastFrame.clear();
    Scripted s;
    if (Script(r, "DE_Polling", s))
        return s.Code == 0 ? Answer(s.Data, s.Reported, rcvLen, rcv) : Fail(s.Code, rcvLen);
    // The timeout must be exactly 3000 and a length pointer must be given; anything else is a bad
    // argument.
    if (timeout != 3000 || sndLen < 0 || !rcvLen) {
        ++r.BadArguments;
        return Fail(CodeBadArgument, rcvLen);
    }
    if (!PortOk(r, port))
        return Fail(PortCode(r, port), rcvLen);
    const Bytes f(snd, snd + sndLen);
    static const Bytes polling = {0x50, 0x06, 0x00, 0x12, 0xFC, 0x00, 0x00, 0xC0};
    static const Bytes clearFlag = {0x41, 0xB4, 0xFF, 0xC0};
    Tag* t = Present(r);
    if (f == polling) {
        // Polling has its own failure rules and call count; when none fires, a missing or SIC4310
        // tag answers CodeNoTag.
        if (Failing(r, "Polling", code) || !t || t->Kind != SimFelica)
            return Fail(code ? code : CodeNoTag, rcvLen);
        // 19 bytes: 50 12 01, then the IDm, then eight PMm bytes F0..F7.
        Bytes out = {0x50, 0x12, 0x01};
        out.insert(out.end(), t->IDm, t->IDm + 8);
        for (int i = 0; i < 8; ++i)
            out.push_back(static_cast<unsigned char>(0xF0 + i));   // PMm
        return Answer(out, static_cast<int>(out.size()), rcvLen, rcv);
    }
    if (f == clearFlag) {
        if (!t || t->Kind != SimSIC4310)
            return Fail(CodeNoTag, rcvLen);
        // Only a SIC4310 tag answers the clear frame.
        return Answer({0x41, 0xB4, 0x00}, 3, rcvLen, rcv);
    }
    // Everything else is treated as a read or write frame.
    return Frame(r, snd, sndLen, rcvLen, rcv);
}

// The RF and buzzer calls change no state; they only go through failure rules, scripts and the
// port check.
SIM_EXPORT int DE_RFOn(int port) { return SimpleCall("DE_RFOn", port); }
SIM_EXPORT int DE_RFOff(int port) { return SimpleCall("DE_RFOff", port); }
SIM_EXPORT int DE_BuzzerOn(int port) { return SimpleCall("DE_BuzzerOn", port); }
SIM_EXPORT int DE_BuzzerOff(int port) { return SimpleCall("DE_BuzzerOff", port); }

SIM_EXPORT int DE_GetVersion(int port, int* rcvLen, unsigned char* rcv)
{
    return ByteCall("DE_GetVersion", port, rcvLen, rcv, [](Reader&, int* length, unsigned char* buffer) {
        // Seven bytes, the trailing zero included.
        static const Bytes version = {'S', 'I', 'M', ' ', 'V', '7', 0x00};
        return Answer(version, static_cast<int>(version.size()), length, buffer);
    });
}

SIM_EXPORT int DEA_Idle_Req(int port, int* rcvLen, unsigned char* rcv)
{
    return ByteCall("DEA_Idle_Req", port, rcvLen, rcv, [](Reader& r, int* length, unsigned char* buffer) {
        Tag* t = Present(r);
        if (!t || t->Kind != SimSIC4310)
            return Fail(CodeNoTag, length);
        // Only a SIC4310 tag answers, with these fixed 3 bytes; DEA_AntiSelLevel does the same
        // below with 5.
        return Answer({0x00, 0x44, 0x00}, 3, length, buffer);
    });
}

SIM_EXPORT int DEA_AntiSelLevel(int port, int* rcvLen, unsigned char* rcv)
{
    return ByteCall("DEA_AntiSelLevel", port, rcvLen, rcv, [](Reader& r, int* length, unsigned char* buffer) {
        Tag* t = Present(r);
        if (!t || t->Kind != SimSIC4310)
            return Fail(CodeNoTag, length);
        return Answer({0x43, 0x10, 0x11, 0x22, 0x20}, 5, length, buffer);
    });
}

SIM_EXPORT int DEA_Read(int port, int blockNo, int* rcvLen, unsigned char* rcv)
{
    // Any kind of tag answers; a block that was never written answers 16 zero bytes.
    return ByteCall("DEA_Read", port, rcvLen, rcv, [blockNo](Reader& r, int* length, unsigned char* buffer) {
        Tag* t = Present(r);
        if (!t)
            return Fail(CodeNoTag, length);
        auto it = t->Blocks.find(blockNo);
        const Bytes data = it == t->Blocks.end() ? Bytes(16, 0) : it->second;
        return Answer(data, 16, length, buffer);
    });
}

SIM_EXPORT int DEA_Write(int port, int blockNo, int sndLen, const unsigned char* snd)
{
    Reader& r = R();
    std::lock_guard lock(r.Lock);
    int code = 0;
    if (Failing(r, "DEA_Write", code))
        return code;
    if (snd && sndLen > 0)
        r.LastFrame.assign(snd, snd + sndLen);
    else
        r.LastFrame.clear();
    Scripted s;
    if (Script(r, "DEA_Write", s))
        return s.Code;
    if (!PortOk(r, port))
        return PortCode(r, port);
    Tag* t = Present(r);
    // The tag is checked before the length, so a bad length with no tag in the field reports
    // CodeNoTag and isn't counted as a bad argument.
    if (!t)
        return CodeNoTag;
    if (sndLen != 16 || !snd) {
        ++r.BadArguments;
        return CodeBadArgument;
    }
    // Replaces the whole 16-byte block.
    t->Blocks[blockNo] = Bytes(snd, snd + 16);
    return 0;
}

SIM_EXPORT int GetErrMsg(int code, char* msg)
{
    Reader& r = R();
    std::lock_guard lock(r.Lock);
    ++r.Calls["GetErrMsg"];
    // Every code other than 0 and CodeNoTag gets the same text; all three texts are short enough
    // that strncpy also copies the terminator.
    const char* text = code == 0 ? "Success" : code == CodeNoTag ? "No tag answered" : "Reader error";
    if (msg)
        std::strncpy(msg, text, 255);
    return 0;
}

// --- control ---

SIM_EXPORT void Sim_Reset(void)
{
    Reader& r = R();
    std::lock_guard lock(r.Lock);
    // Tags are cleared too, so handles start again at 1.
    r.Tags.clear();
    r.InField = 0;
    r.PortOpen = false;
    r.Fails.clear();
    r.Shorts.clear();
    r.Scripts.clear();
    r.Calls.clear();
    r.LastFrame.clear();
    r.BadArguments = 0;
    r.Delay = 0;
}

SIM_EXPORT int Sim_AddTag(int kind)
{
    Reader& r = R();
    std::lock_guard lock(r.Lock);
    Tag t;
    // Any kind other than SimSIC4310 becomes a FeliCa tag.
    t.Kind = kind == SimSIC4310 ? SimSIC4310 : SimFelica;
    r.Tags.push_back(t);
    // The new tag's handle, which is its 1-based position.
    return static_cast<int>(r.Tags.size());
}

SIM_EXPORT void Sim_SetIDm(int tag, const unsigned char* idm8)
{
    Reader& r = R();
    std::lock_guard lock(r.Lock);
    if (Tag* t = TagOf(r, tag); t && idm8)
        std::copy_n(idm8, 8, t->IDm);
}

SIM_EXPORT void Sim_SetDeviceInfo(int tag, int header, int model, const unsigned char* clock5, const char* idHex,
                                  const char* idCodeHex)
{
    Reader& r = R();
    std::lock_guard lock(r.Lock);
    Tag* t = TagOf(r, tag);
    if (!t)
        return;
    // Only the low byte of header and model is kept.
    t->Info[0] = static_cast<unsigned char>(header);
    t->Info[1] = static_cast<unsigned char>(model);
    if (clock5)
        std::copy_n(clock5, 5, t->Info + 2);
    // HexInto reads at most 3 and 16 bytes; a shorter string leaves the rest as it was.
    HexInto(idHex, t->Info + 13, 3);
    HexInto(idCodeHex, t->Info + 16, 16);
}

SIM_EXPORT void Sim_SetReadings(int tag, const unsigned char* records, int count)
{
    Reader& r = R();
    std::lock_guard lock(r.Lock);
    if (Tag* t = TagOf(r, tag); t)
        t->Records.assign(records, records + static_cast<size_t>(std::max(count, 0)) * 8);
}

SIM_EXPORT void Sim_SetCount(int tag, int count)
{
    Reader& r = R();
    std::lock_guard lock(r.Lock);
    if (Tag* t = TagOf(r, tag); t)
        t->Count = count;
}

SIM_EXPORT void Sim_SetPreference(int tag, int hypoEnable, int hypoValue, int hyperEnable, int hyperValue)
{
    Reader& r = R();
    std::lock_guard lock(r.Lock);
    if (Tag* t = TagOf(r, tag); t) {
        t->Preference[0] = static_cast<unsigned char>(hypoEnable);
        t->Preference[1] = static_cast<unsigned char>(hypoValue);
        t->Preference[2] = static_cast<unsigned char>(hyperEnable);
        // The hyper value is big-endian, so 250 gives 00 FA; the other three values keep only
        // their low byte.
        t->Preference[3] = static_cast<unsigned char>((hyperValue >> 8) & 0xFF);
        t->Preference[4] = static_cast<unsigned char>(hyperValue & 0xFF);
    }
}

SIM_EXPORT void Sim_SetBlock(int tag, int blockNo, const unsigned char* data16)
{
    Reader& r = R();
    std::lock_guard lock(r.Lock);
    if (Tag* t = TagOf(r, tag); t && data16)
        t->Blocks[blockNo] = Bytes(data16, data16 + 16);
}

SIM_EXPORT int Sim_GetDeviceInfo(int tag, unsigned char* out32)
{
    Reader& r = R();
    std::lock_guard lock(r.Lock);
    Tag* t = TagOf(r, tag);
    if (!t || !out32)
        return 0;
    // The count bytes are filled in as a DvcInfo read would answer them.
    const Bytes info = InfoArea(*t);
    std::copy(info.begin(), info.end(), out32);
    // Returns the number of bytes written, or 0 for an unknown tag or no buffer.
    return 32;
}

SIM_EXPORT int Sim_GetPreference(int tag, unsigned char* out5)
{
    Reader& r = R();
    std::lock_guard lock(r.Lock);
    Tag* t = TagOf(r, tag);
    if (!t || !out5)
        return 0;
    std::copy_n(t->Preference, 5, out5);
    return 5;
}

SIM_EXPORT int Sim_GetBlock(int tag, int blockNo, unsigned char* out16)
{
    Reader& r = R();
    std::lock_guard lock(r.Lock);
    Tag* t = TagOf(r, tag);
    if (!t || !out16)
        return 0;
    auto it = t->Blocks.find(blockNo);
    // Unlike DEA_Read, which answers zeros, an unwritten block returns 0 here.
    if (it == t->Blocks.end())
        return 0;
    std::copy(it->second.begin(), it->second.end(), out16);
    return 16;
}

SIM_EXPORT void Sim_Enter(int tag)
{
    Reader& r = R();
    std::lock_guard lock(r.Lock);
    // An unknown handle leaves the field empty.
    r.InField = TagOf(r, tag) ? tag : 0;
}

SIM_EXPORT void Sim_Leave(void)
{
    Reader& r = R();
    std::lock_guard lock(r.Lock);
    r.InField = 0;
}

SIM_EXPORT void Sim_Fail(const char* what, int code, int skip, int count)
{
    Reader& r = R();
    std::lock_guard lock(r.Lock);
    // Rules are kept and checked in the order they were added.
    if (what)
        r.Fails.push_back({what, code, skip, count});
}

SIM_EXPORT void Sim_Short(const char* what, int blocks, int keepCount, int skip, int count)
{
    Reader& r = R();
    std::lock_guard lock(r.Lock);
    // Any nonzero keepCount counts as true.
    if (what)
        r.Shorts.push_back({what, blocks, keepCount != 0, skip, count});
}

SIM_EXPORT void Sim_Script(const char* call, int code, const unsigned char* data, int length, int reportedLength)
{
    Reader& r = R();
    std::lock_guard lock(r.Lock);
    if (!call)
        return;
    // The data is copied, and reportedLength is kept as given.
    Scripted s{code, data && length > 0 ? Bytes(data, data + length) : Bytes(), reportedLength};
    // Each call queues behind earlier scripts for the same name.
    r.Scripts[call].push_back(s);
}

SIM_EXPORT void Sim_SetDelay(int milliseconds)
{
    Reader& r = R();
    std::lock_guard lock(r.Lock);
    // Only DE_Polling waits this long, before it takes the lock.
    r.Delay = milliseconds;
}

SIM_EXPORT int Sim_Calls(const char* what)
{
    Reader& r = R();
    std::lock_guard lock(r.Lock);
    // Counts include failed calls, the frame kinds and Polling.
    auto it = r.Calls.find(what ? what : "");
    return it == r.Calls.end() ? 0 : it->second;
}

SIM_EXPORT int Sim_LastFrame(unsigned char* out, int size)
{
    Reader& r = R();
    std::lock_guard lock(r.Lock);
    // Copies at most size bytes and returns the full frame length, so a size of 0 gives the length
    // without copying anything.
    const int n = std::min<int>(static_cast<int>(r.LastFrame.size()), std::max(size, 0));
    if (out && n > 0)
        std::memcpy(out, r.LastFrame.data(), static_cast<size_t>(n));
    return static_cast<int>(r.LastFrame.size());
}

SIM_EXPORT int Sim_BadArguments(void)
{
    Reader& r = R();
    std::lock_guard lock(r.Lock);
    // Incremented for a wrong port number, a nonzero baud, a wrong timeout, a negative send length
    // or missing length pointer in DE_Polling, and a write that isn't 16 bytes.
    return r.BadArguments;
}

SIM_EXPORT int Sim_PortOpen(void)
{
    Reader& r = R();
    std::lock_guard lock(r.Lock);
    return r.PortOpen ? 1 : 0;
}

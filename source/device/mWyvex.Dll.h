#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// The reader library's calls, resolved from the library file at run time.
extern "C" {
using TDE_InitPort = int (*)(int port, int baud);
using TDE_ClosePort = int (*)(int port);
using TDE_Polling = int (*)(int port, int sndLen, const unsigned char* snd, int* rcvLen, unsigned char* rcv, int timeout);
using TDE_RFOn = int (*)(int port);
using TDE_RFOff = int (*)(int port);
using TDE_BuzzerOn = int (*)(int port);
using TDE_BuzzerOff = int (*)(int port);
using TDE_GetVersion = int (*)(int port, int* rcvLen, unsigned char* rcv);
using TDEA_Idle_Req = int (*)(int port, int* rcvLen, unsigned char* rcv);
using TDEA_AntiSelLevel = int (*)(int port, int* rcvLen, unsigned char* rcv);
using TDEA_Read = int (*)(int port, int blockNo, int* rcvLen, unsigned char* rcv);
using TDEA_Write = int (*)(int port, int blockNo, int sndLen, const unsigned char* snd);
using TGetErrMsg = int (*)(int code, char* msg);
}

struct TWyvexDllTable
{
    TDE_InitPort DE_InitPort = nullptr;
    TDE_ClosePort DE_ClosePort = nullptr;
    TDE_Polling DE_Polling = nullptr;
    TDE_RFOn DE_RFOn = nullptr;
    TDE_RFOff DE_RFOff = nullptr;
    TDE_BuzzerOn DE_BuzzerOn = nullptr;
    TDE_BuzzerOff DE_BuzzerOff = nullptr;
    TDE_GetVersion DE_GetVersion = nullptr;
    TDEA_Idle_Req DEA_Idle_Req = nullptr;
    TDEA_AntiSelLevel DEA_AntiSelLevel = nullptr;
    TDEA_Read DEA_Read = nullptr;
    TDEA_Write DEA_Write = nullptr;
    TGetErrMsg GetErrMsg = nullptr;
};

// The NFC reader library behind class-level operations with Boolean results. The library is
// used by one thread at a time (the GUI thread around the worker's life, the worker in between);
// the state is locked all the same.
class TWyvexDll
{
public:
    static constexpr int Port = 100;
    static constexpr int ShortBufferSize = 256;
    static constexpr int LongBufferSize = 1024;
    static constexpr int PollingTimeout = 3000;
    static constexpr const char* DefaultLibraryFile = "libDualCardDll.so";
    static constexpr const char* LibraryFileVariable = "VELTRANA_READER_LIBRARY";

    TWyvexDll() = delete;

    // The library file: the one set here, else the environment variable, else the default name.
    static QString LibraryFile();
    static void SetLibraryFile(const QString& file);
    // Loads the library and resolves its calls; false (and logged) when it cannot be used.
    static bool Load();
    static bool Loaded();
    // Unit initialisation: the port counts as closed.
    static void Initialize();
    // Unit finalisation: frees the response buffer and lets go of the library (port must be closed).
    static void Finalize();

    static bool InitPort();
    static void Close();
    static bool PortOpen();
    static bool Polling(const QByteArray& bytes);
    static bool IdleReq();
    static bool AntiSelLevel();
    static bool Read(int blockNo);
    static bool Write(int blockNo, const QByteArray& data);
    static bool RFRefresh();
    static bool BuzzerPlay(int playTime);
    static QString Version();
    static bool Success();
    static int ErCode();
    static QString ErMsg();
    // The last response; a copy, so later exchanges do not change it.
    static QByteArray Buffer();
    static QString GetBufferStr();
};

#pragma once

#include "device/mSocket.Common.h"
#include "device/mWyvex.Packet.Factory.h"
#include "device/mWyvex.Packet.h"
#include "platform/Exception.h"
#include "platform/StringList.h"

#include <QByteArray>
#include <QString>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

VELTRANA_EXCEPTION(EWyvexThread, Exception)
VELTRANA_EXCEPTION(EWyvexDllInitFailed, EWyvexThread)

// The reader library is there but did not open the reader's port; Detail is the library's word.
class EWyvexPortNotOpened : public EWyvexDllInitFailed
{
public:
    EWyvexPortNotOpened(QString AMessage, QString ADetail)
        : EWyvexDllInitFailed(std::move(AMessage)), FDetail(std::move(ADetail))
    {
    }
    const QString& Detail() const { return FDetail; }
    const char* ClassName() const noexcept override { return "EWyvexPortNotOpened"; }

private:
    QString FDetail;
};

using TWyvexPacketPtr = std::shared_ptr<TWyvexPacket>;
using TProcWyvexThreadSndPacketBefore = std::function<void(TWyvexPacket& APacket)>;
using TProcWyvexThreadSnd = std::function<void(const TWyvexPacket& APacket, const QByteArray& ABytes)>;
using TProcWyvexThreadRcv = std::function<void(const TWyvexPacket& APacket, bool ASuccess, const QByteArray& ABytes)>;
using TProcWyvexThreadMakeConnection = std::function<void(bool ASuccess, TNFCTag ATag, const TStringList& AInfos)>;

// All traffic with the NFC reader runs here. The worker takes requests from a queue, has the frame
// factory of the current tag build them, exchanges them through the reader library and hands each
// answer to the GUI thread; with nothing to send it searches the field for a tag.
//
// Threads: the callbacks are set before Start. The answer, tag-search and empty-queue callbacks run
// on the GUI thread while the worker waits for them; the before-send and send callbacks run on the
// worker. The GUI never waits for the worker except when it ends it, and ending it releases a
// worker that waits for the GUI.
class TWyvexThread : public QThread
{
    Q_OBJECT
public:
    static constexpr int QueueDepth = 64;
    static constexpr int WaitQueueDepth = 10;

    // Opens the reader port; raises EWyvexDllInitFailed when it cannot (EWyvexPortNotOpened when
    // the library is there and its port did not open).
    TWyvexThread();
    // Ends the worker (also a paused one), drops what is queued and closes the reader port.
    ~TWyvexThread() override;

    void Start(bool ABeep, bool ARfRefresh);
    // Queues a request. Never blocks: beyond the queue's depth requests wait in line and move up
    // as the worker takes them.
    void Add(TWyvexPacketPtr AItem);
    // Queues a wait in milliseconds; of the waits queued since the worker's last turn only the first
    // counts. A negative wait is a pause.
    void Sleep(qint64 AInterval);
    // True holds the worker before its next turn until released; false releases it.
    void SetPause(bool Value);
    bool Pause() const;
    // From the answer callback, for an answer the link cannot use: drops every queued request and
    // ends the exchange as a failed one ends (no empty-queue check, the next search after 100 ms).
    void Discard();
    // Asks the worker to end; it stops at its next turn or when a wait for the GUI is cut short.
    void Terminate();
    int QueuedCount() const;

    QString WyvexVersion() const { return FWyvexVer; }

    void SetOnSndPacketBefore(TProcWyvexThreadSndPacketBefore AValue) { FOnSndPacketBefore = std::move(AValue); }
    void SetOnSnd(TProcWyvexThreadSnd AValue) { FOnSnd = std::move(AValue); }
    void SetOnRcv(TProcWyvexThreadRcv AValue) { FOnRcv = std::move(AValue); }
    void SetOnMakeConnection(TProcWyvexThreadMakeConnection AValue) { FOnMakeConnection = std::move(AValue); }
    void SetOnQueueEmpty(std::function<void()> AValue) { FOnQueueEmpty = std::move(AValue); }

protected:
    void run() override;

private:
    struct TSyncCall;
    // Runs f on the GUI thread and waits for it; rethrows what f raised. False when the worker was
    // told to end before f finished.
    bool Synchronize(std::function<void()> f);
    bool Terminated() const;
    // One request to the tag: sent, its answer handed on, then the next asked for.
    void Exchange(const TWyvexPacketPtr& packet);
    // Builds the frame and hands it to the reader; the answer is left in response. False when the
    // reader refused it or it could not be sent.
    bool Send(const TWyvexPacketPtr& packet, QByteArray& response);
    // Hands the answer to OnRcv on the GUI thread; false when the exchange ends there (the worker
    // told to end, or OnRcv raised).
    bool Receive(const TWyvexPacketPtr& packet, bool success, const QByteArray& response);
    void MakeConnection();
    void QueueFlush();
    void OnQueryEmptyExcute();
    void PushWaitLocked(qint64 interval);
    void FeedLocked();
    static void LogError(const QString& where, const char* what);
    // Runs f; what it raises is logged under where, and false returned, so that the worker goes on.
    static bool RunLogged(const QString& where, const std::function<void()>& f);

    QString FWyvexVer;
    bool FBeep = false;
    bool FRfRefresh = false;
    TNFCTag FTag = ntNone;
    TStringList FTagInfos;
    IWyvexGlucosePacketFactoryPtr FFactory;

    mutable std::mutex FLock;
    std::condition_variable FCond;
    std::deque<TWyvexPacketPtr> FQueue;
    std::deque<TWyvexPacketPtr> FPending;   // beyond the queue's depth, in order
    std::deque<qint64> FWaitQueue;
    bool FPause = false;
    bool FTerminated = false;
    bool FDiscarded = false;
    std::shared_ptr<TSyncCall> FCurrentSync;

    TProcWyvexThreadSndPacketBefore FOnSndPacketBefore;
    TProcWyvexThreadSnd FOnSnd;
    TProcWyvexThreadRcv FOnRcv;
    TProcWyvexThreadMakeConnection FOnMakeConnection;
    std::function<void()> FOnQueueEmpty;
};

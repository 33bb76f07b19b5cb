/*
 * Runs the NFC reader's worker thread. Requests added from any thread go into a queue of at most
 * 64, with an unbounded overflow line behind it. Each turn of the worker's loop handles one thing,
 * in this order: a pause, a queued wait, a request, and, when nothing is queued, a tag search. A
 * request is built by the current tag's frame factory and sent through the reader library. Its
 * answer goes to the GUI through Synchronize, which posts a call and blocks until the call runs or
 * Terminate cancels it. The queues, waits and flags are shared under FLock, and FCond wakes the
 * worker when they change.
 */
#include "device/mWyvex.Thread.h"

#include "device/mDevice.InfoKeys.h"
#include "device/mWyvex.Dll.h"
#include "device/mWyvex.Protocol.h"
#include "framework/mLog.CodeSite.h"
#include "platform/Format.h"

#include <QMetaObject>

#include <chrono>
#include <exception>

// The record of one call posted to the GUI thread. The waiting worker and the posted lambda share
// it, so it lives as long as either one holds it; Done or Cancelled decides which side finishes
// it.
struct TWyvexThread::TSyncCall
{
    std::mutex Lock;
    std::condition_variable Cond;
    std::function<void()> Function;
    bool Started = false;
    bool Done = false;
    bool Cancelled = false;
    // What the posted function raised, carried back so that Synchronize can rethrow it on the
    // worker.
    std::exception_ptr Error;

    // On the GUI thread. Touches nothing but this record, which outlives the worker if need be.
    static void Run(const std::shared_ptr<TSyncCall>& call)
    {
        {
            std::lock_guard lock(call->Lock);
            // A call cancelled before its turn is skipped entirely, so a worker that has already
            // stopped waiting never has the function run behind it.
            if (call->Cancelled)
                return;
            call->Started = true;
        }
        // The function runs outside the lock, so a Cancel from Terminate can wake the worker while
        // the GUI is still inside the function.
        std::exception_ptr error;
        try {
            call->Function();
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard lock(call->Lock);
        call->Error = error;
        call->Done = true;
        call->Cond.notify_all();
    }

    // Wakes the waiting worker, which then returns without the result; a Run that has not started
    // yet will find Cancelled and do nothing.
    void Cancel()
    {
        std::lock_guard lock(Lock);
        Cancelled = true;
        Cond.notify_all();
    }
};

TWyvexThread::TWyvexThread()
{
    // The factory is first set to the one for no tag, so one exists before any search;
    // MakeConnection reassigns it after every search.
    TWyvexGlucosePacketFactoryProvider::Assign(ntNone, FFactory);
    TWyvexDll::InitPort();
    // When the library loaded but its port did not open, the library's message and code are
    // carried in EWyvexPortNotOpened; otherwise the plain EWyvexDllInitFailed is raised.
    if (!TWyvexDll::PortOpen()) {
        if (TWyvexDll::Loaded())
            throw EWyvexPortNotOpened(
                "WyvexDll initailization filed", Format("%s (code %d)", {TWyvexDll::ErMsg(), TWyvexDll::ErCode()}));
        throw EWyvexDllInitFailed("WyvexDll initailization filed");
    }
    FWyvexVer = TWyvexDll::Version();
}

TWyvexThread::~TWyvexThread()
{
    // Terminate must come before wait: it releases a paused worker and cancels any GUI call the
    // worker is blocked in, so wait can return.
    Terminate();
    wait();
    {
        std::lock_guard lock(FLock);
        FQueue.clear();
        FPending.clear();
        FWaitQueue.clear();
    }
    if (TWyvexDll::PortOpen())
        TWyvexDll::Close();
}

void TWyvexThread::Start(bool ABeep, bool ARfRefresh)
{
    FBeep = ABeep;
    FRfRefresh = ARfRefresh;
    start();
}

void TWyvexThread::Add(TWyvexPacketPtr AItem)
{
    if (!AItem)
        return;
    std::lock_guard lock(FLock);
    // A request goes straight into the queue only while the overflow line is empty, so it never
    // overtakes older requests. For example, with 64 queued and 2 pending, a new request goes in
    // behind those 2.
    if (FQueue.size() < QueueDepth && FPending.empty())
        FQueue.push_back(std::move(AItem));
    else
        FPending.push_back(std::move(AItem));
    FCond.notify_all();
}

void TWyvexThread::PushWaitLocked(qint64 interval)
{
    // Only the first queued wait is honoured, so one that finds the queue full changes nothing.
    if (FWaitQueue.size() < WaitQueueDepth)
        FWaitQueue.push_back(interval);
}

void TWyvexThread::Sleep(qint64 AInterval)
{
    std::lock_guard lock(FLock);
    // Only the low 32 bits are read, as a signed number, and run reads the same bits as
    // milliseconds. For example, -1 pauses the worker, while 500 queues a half-second wait.
    if (static_cast<int32_t>(AInterval & 0xFFFFFFFF) < 0)
        FPause = true;
    else
        PushWaitLocked(AInterval);
    FCond.notify_all();
}

void TWyvexThread::SetPause(bool Value)
{
    std::lock_guard lock(FLock);
    FPause = Value;
    FCond.notify_all();
}

bool TWyvexThread::Pause() const
{
    std::lock_guard lock(FLock);
    return FPause;
}

void TWyvexThread::Discard()
{
    // The flush comes first and the flag second. Exchange, seeing FDiscarded after the answer
    // callback returns, then skips the empty-queue step.
    QueueFlush();
    std::lock_guard lock(FLock);
    FDiscarded = true;
}

void TWyvexThread::Terminate()
{
    std::shared_ptr<TSyncCall> call;
    {
        std::lock_guard lock(FLock);
        // Clearing the pause lets a worker held in run see FTerminated. The current GUI call is
        // taken under FLock but cancelled after it is released, because Cancel takes the call's
        // own lock.
        FTerminated = true;
        FPause = false;
        call = FCurrentSync;
        FCond.notify_all();
    }
    requestInterruption();
    if (call)
        call->Cancel();
}

bool TWyvexThread::Terminated() const
{
    std::lock_guard lock(FLock);
    return FTerminated;
}

int TWyvexThread::QueuedCount() const
{
    std::lock_guard lock(FLock);
    return static_cast<int>(FQueue.size() + FPending.size());
}

void TWyvexThread::FeedLocked()
{
    // Moves waiting requests up, in order, until the queue is full again. It runs after each
    // request is taken, so the line drains by one per exchange.
    while (FQueue.size() < QueueDepth && !FPending.empty()) {
        FQueue.push_back(std::move(FPending.front()));
        FPending.pop_front();
    }
}

bool TWyvexThread::Synchronize(std::function<void()> f)
{
    auto call = std::make_shared<TSyncCall>();
    call->Function = std::move(f);
    {
        std::lock_guard lock(FLock);
        // After Terminate, no call is posted, and false tells the caller to stop.
        if (FTerminated)
            return false;
        // Recorded here so that Terminate can find and cancel this call.
        FCurrentSync = call;
    }
    // Posted to this object, which belongs to the thread that created it, so the lambda runs in
    // that thread's event loop. The lambda holds the record by shared pointer.
    QMetaObject::invokeMethod(this, [call] { TSyncCall::Run(call); }, Qt::QueuedConnection);
    std::exception_ptr error;
    bool done = false;
    {
        std::unique_lock lock(call->Lock);
        // The wait ends when the GUI has finished the call or Terminate has cancelled it. A call
        // cancelled while still running leaves done false.
        call->Cond.wait(lock, [&] { return call->Done || call->Cancelled; });
        done = call->Done;
        call->Cancelled = true;   // a late run on the GUI thread does nothing
        error = call->Error;
    }
    {
        std::lock_guard lock(FLock);
        FCurrentSync.reset();
    }
    // What the callback raised surfaces on the worker, where RunLogged or a caller's catch logs
    // it.
    if (error)
        std::rethrow_exception(error);
    return done;
}

void TWyvexThread::LogError(const QString& where, const char* what)
{
    if (Log)
        Log->Error(Format("TWyvexThread.%s: %s", {where, QString::fromUtf8(what)}));
}

void TWyvexThread::run()
{
    if (FBeep)
        TWyvexDll::BuzzerPlay(50);
    // Every turn re-takes the lock and does just one step, so a pause or a termination is seen
    // between any two exchanges.
    while (!Terminated()) {
        std::unique_lock lock(FLock);
        if (FPause) {
            // Only SetPause(false) or Terminate ends the pause; queued requests and waits stay
            // where they are.
            FCond.wait(lock, [&] { return !FPause || FTerminated; });
            continue;
        }
        if (!FWaitQueue.empty()) {
            const qint64 interval = FWaitQueue.front();
            FWaitQueue.pop_front();
            const int32_t ms = static_cast<int32_t>(interval & 0xFFFFFFFF);
            // The wait ends early only on termination; notifications from Add or Sleep do not
            // shorten it.
            FCond.wait_for(lock, std::chrono::milliseconds(ms), [&] { return FTerminated; });
            // Waits queued during the wait are dropped, so only the first of a burst is served.
            // For example, QueueFlush's 100 followed by Sleep(10) gives one 100 ms wait.
            FWaitQueue.clear();
            continue;
        }
        if (!FQueue.empty()) {
            TWyvexPacketPtr packet = std::move(FQueue.front());
            FQueue.pop_front();
            // A pending request moves up while the lock is still held. The exchange then runs
            // unlocked, so Add never waits for the tag.
            FeedLocked();
            lock.unlock();
            Exchange(packet);
            continue;
        }
        lock.unlock();
        // The queue is empty, so the field is searched for a tag. A search that finds none queues
        // a 100 ms wait before the next turn.
        MakeConnection();
    }
}

bool TWyvexThread::RunLogged(const QString& where, const std::function<void()>& f)
{
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        LogError(where, e.what());
    } catch (...) {
        LogError(where, "unknown exception");
    }
    return false;
}

void TWyvexThread::Exchange(const TWyvexPacketPtr& packet)
{
    QByteArray response;
    const bool success = Send(packet, response);
    // A failed send drops every queued request, and the next turn waits 100 ms before the tag is
    // searched or addressed again.
    if (!success)
        QueueFlush();

    {
        std::lock_guard lock(FLock);
        // Cleared before the answer callback, so only a Discard made from inside that callback can
        // set it for this exchange.
        FDiscarded = false;
    }
    // The exchange stops here when the worker was told to end or OnRcv raised.
    if (!Receive(packet, success, response))
        return;
    bool discarded = false;
    {
        std::lock_guard lock(FLock);
        discarded = FDiscarded;
    }
    // After a good exchange that was not discarded, a 1 ms wait is queued and OnQueueEmpty may
    // run. If that raises, the queue is flushed.
    if (success && !discarded && !RunLogged("OnQueueEmpty", [this] { OnQueryEmptyExcute(); }))
        QueueFlush();
}

bool TWyvexThread::Send(const TWyvexPacketPtr& packet, QByteArray& response)
{
    bool success = false;
    const bool sent = RunLogged("Exchange", [&] {
        const TWyvexPacketKind kind = packet->Kind();
        // The before-send callback gets the packet by non-const reference, so it can change it
        // before the factory builds the bytes.
        if (FOnSndPacketBefore)
            FOnSndPacketBefore(*packet);
        QByteArray bytes;
        FFactory->Build(*packet, bytes);
        if (FOnSnd)
            FOnSnd(*packet, bytes);
        switch (kind) {
        // Reads and writes are addressed by the packet's block number, and a read passes no built
        // bytes. Every other kind goes out as a raw frame through Polling.
        case dpkRead: success = TWyvexDll::Read(InfoOf(*packet, rqBlockNo)); break;
        case dpkWrite: success = TWyvexDll::Write(InfoOf(*packet, rqBlockNo), bytes); break;
        default: success = TWyvexDll::Polling(bytes); break;
        }
        // A block write leaves the buffer as the last read left it: that is no answer to this one.
        if (kind != dpkWrite)
            response = TWyvexDll::Buffer();
    });
    if (sent)
        return success;
    // The request could not be sent; it ends as a failed exchange and the worker goes on.
    response.clear();
    return false;
}

bool TWyvexThread::Receive(const TWyvexPacketPtr& packet, bool success, const QByteArray& response)
{
    // Without an OnRcv callback the answer is not handed on and the exchange goes on.
    if (!FOnRcv)
        return true;
    // The callback, packet and answer are copied into the posted call, which may outlive this
    // frame when the worker is cancelled.
    const TProcWyvexThreadRcv onRcv = FOnRcv;
    bool finished = false;
    if (RunLogged("OnRcv",
            [&] { finished = Synchronize([onRcv, packet, success, response] { onRcv(*packet, success, response); }); }))
        return finished;
    // When OnRcv raised after a good send, the queue is flushed here; after a failed send,
    // Exchange has already flushed it.
    if (success)
        QueueFlush();
    return false;
}

void TWyvexThread::MakeConnection()
{
    // Cleared on every search, so a tag that has left the field is reported as no tag.
    FTag = ntNone;
    FTagInfos.Clear();
    if (FRfRefresh)
        TWyvexDll::RFRefresh();
    if (TWyvexDll::Polling(FFactory->Polling())) {
        // A polling answer too short to hold the IDm is no FeliCa tag.
        const QString answer = TWyvexDll::GetBufferStr();
        // The IDm starts at byte 3 and is 8 bytes long, so the answer needs (3 + 8) * 2 = 22 hex
        // characters; the IDm is characters 6 through 21.
        if (answer.length() >= (Wyvex::kIDmAt + Wyvex::kIDmBytes) * 2) {
            SetInfo(FTagInfos, ikNfcIDm, answer.mid(Wyvex::kIDmAt * 2, Wyvex::kIDmBytes * 2));
            FTag = ntFelica;
        }
    }
    if (FTag == ntNone) {
        // The second idle request is tried only when the first fails.
        const bool idle = TWyvexDll::IdleReq() || TWyvexDll::IdleReq();
        if (idle && TWyvexDll::AntiSelLevel() && TWyvexDll::Polling(FFactory->ClearFlag()))
            FTag = ntSIC4310;
    }
    if (FOnMakeConnection) {
        const TProcWyvexThreadMakeConnection onMake = FOnMakeConnection;
        const TNFCTag tag = FTag;
        const TStringList infos = FTagInfos;
        try {
            // False here means the worker is ending, so it returns before the factory is
            // reassigned or any wait is queued.
            if (!Synchronize([onMake, tag, infos] { onMake(tag != ntNone, tag, infos); }))
                return;
        } catch (const std::exception& e) {
            LogError("OnMakeConnection", e.what());
        } catch (...) {
            LogError("OnMakeConnection", "unknown exception");
        }
    }
    // The factory is set for what was found, ntNone included, so the requests queued next are
    // built for this tag.
    TWyvexGlucosePacketFactoryProvider::Assign(FTag, FFactory);
    if (FTag == ntNone) {
        // The flush queues its 100 ms wait first, so the Sleep(10) after it is dropped in run; the
        // next search comes after 100 ms.
        QueueFlush();
        Sleep(10);
    }
}

void TWyvexThread::QueueFlush()
{
    std::lock_guard lock(FLock);
    FQueue.clear();
    FPending.clear();
    // Drops every request, in the queue and in the line, and gives the reader a 100 ms wait before
    // the next turn.
    PushWaitLocked(100);
}

void TWyvexThread::OnQueryEmptyExcute()
{
    bool empty = false;
    {
        std::lock_guard lock(FLock);
        // A 1 ms wait separates exchanges. OnQueueEmpty runs on the GUI thread only when no
        // request is left, and its result is not checked.
        PushWaitLocked(1);
        empty = FQueue.empty() && FPending.empty();
    }
    if (empty && FOnQueueEmpty)
        Synchronize(FOnQueueEmpty);
}

/*
 * Drives one NFC transaction per tag. The constructor wires the worker thread's events to the
 * socket. DoMakeConnection records the tag, builds the device-information parser and sets the
 * record interval, then PacketScenarioReq asks the owner for a scenario and queues the matching
 * packets. The worker calls DoSndPacketBefore and DoSnd around each send and DoRcv with each
 * answer, and DoRcv passes it to a per-kind handler that reports the outcome through EndTrans.
 * When the queue runs empty the worker calls PacketScenarioReq again, so the owner keeps choosing
 * the next step; measurement answers collect in the inherited byte buffer until one has arrived
 * per request.
 */
#include "device/mSocket.Wyvex.h"

#include "device/mWyvex.Protocol.h"
#include "framework/mLog.CodeSite.h"
#include "platform/DateTime.h"
#include "platform/Format.h"

TWyvexSocket::TWyvexSocket()
    : FThread(std::make_unique<TWyvexThread>())
    , FIntervalCnt(std::make_shared<TIntervalCounter>())
{
    // Every callback captures this, which is why the destructor stops and waits for the worker
    // before the socket's members go away.
    FThread->SetOnMakeConnection(
        [this](bool ASuccess, TNFCTag ATag, const TStringList& AInfos) { DoMakeConnection(ASuccess, ATag, AInfos); });
    FThread->SetOnSndPacketBefore([this](TWyvexPacket& APacket) { DoSndPacketBefore(APacket); });
    FThread->SetOnSnd([this](const TWyvexPacket& APacket, const QByteArray& ABytes) { DoSnd(APacket, ABytes); });
    FThread->SetOnRcv([this](const TWyvexPacket& APacket, bool ASuccess, const QByteArray& ABytes) {
        DoRcv(APacket, ASuccess, ABytes);
    });
    // An empty queue means the last step is done, so the owner is asked for the next scenario.
    FThread->SetOnQueueEmpty([this] { PacketScenarioReq(); });
}

TWyvexSocket::~TWyvexSocket()
{
    // The pause is lifted before Terminate, and the thread object is released only after wait has
    // returned.
    FThread->SetPause(false);
    FThread->Terminate();
    FThread->wait();
    FThread.reset();   // closes the reader port
}

void TWyvexSocket::Connect(const TStringList* AInfos)
{
    // Options are read only on the first call; later calls go straight to resuming, so new option
    // values then have no effect. A list without ikBeep throws before anything is stored or
    // started.
    if (!FStarted) {
        if (!AInfos)
            throw EInfosNotAssigned("AInfos is not Assigned");
        if (!HasInfo(*AInfos, ikBeep))
            throw EInfosKeyValueNotExists("AInfos Key/Value is not exists.");
        const bool beep = InfoOf(*AInfos, ikBeep);
        const bool reject = InfoOf(*AInfos, ikRejectSameDvcID);
        const bool refresh = InfoOf(*AInfos, ikUseRFRefresh);
        ModifyInfos([&](TStringList& infos) {
            SetInfo(infos, ikBeep, beep);
            SetInfo(infos, ikRejectSameDvcID, reject);
            SetInfo(infos, ikUseRFRefresh, refresh);
        });
        FDvcInfoInitValues = AInfos->Text();
        FStarted = true;
        FThread->Start(beep, refresh);
    }
    // Every call, the first included, clears a pause left by Disconnect and turns listening back
    // on.
    if (FThread->Pause())
        FThread->SetPause(false);
    SetListen(true);
}

void TWyvexSocket::Disconnect()
{
    // While Listen is false, DoMakeConnection drops every tag it is told about.
    FThread->SetPause(true);
    SetListen(false);
}

void TWyvexSocket::Queue(TWyvexPacketPtr APacket) { FThread->Add(std::move(APacket)); }

void TWyvexSocket::EndTrans(bool ASuccess, const QByteArray& ABytes)
{
    // Each step ends here, and the owner gets the scenario current at that moment together with
    // the result.
    if (const TProcScenarioResult onEnd = OnEndTrans())
        onEnd(Scenario(), ASuccess, ABytes);
}

void TWyvexSocket::DoMakeConnection(bool ASuccess, TNFCTag ATag, const TStringList& AInfos)
{
    // A tag found while not listening changes nothing: no device information is written and
    // OnBeginTrans is not raised.
    if (!Listen())
        return;
    // The tag and IDm are stored even for a failed connection, so DoSndPacketBefore and
    // DoRcvMeasurement always see the latest tag.
    const QString idm = InfoOf(AInfos, ikNfcIDm);
    ModifyInfos([&](TStringList& infos) {
        SetInfo(infos, ikNFCTag, NFCTagToStr(ATag));
        SetInfo(infos, ikNfcIDm, idm);
    });
    // Parser and interval are replaced only on a successful connection with a tag; a failure keeps
    // the previous ones. A FeliCa tag sets 24 records per request, and any other tag sets 6.
    if (ASuccess && ATag != ntNone) {
        TWyvexGlucosePacketParserFactory::Build(ATag, FDvcInfoParser);
        FIntervalCnt->SetInterval(ATag == ntFelica ? FelicaInterval : SIC4310Interval);
    }
    if (const TProc onBegin = OnBeginTrans())
        onBegin();
    // A failed connection marks the signal as lost instead of starting a scenario; DoRcvDvcInfo
    // reads that flag to accept the next identity even if it is unchanged.
    if (!ASuccess || ATag == ntNone)
        WriteInfo(ikLostRfSignal, true);
    else
        PacketScenarioReq();
}

void TWyvexSocket::PacketScenarioReq()
{
    // The handler gets the current scenario and may change it. The result is stored before
    // anything is queued, so later callbacks report the new scenario.
    const TProcScenario onScenario = OnScenarioReq();
    if (!onScenario)
        throw EPacketScenarioEventHandlerNotAssigned("Event handler \"TWyvexScoket.OnScenarioReq\" is not assigned");
    TPacketScenario scenario = Scenario();
    onScenario(scenario);
    SetScenario(scenario);
    switch (scenario) {
    // psNone queues nothing and only makes the worker sleep 500 ms.
    case psNone: FThread->Sleep(500); break;
    case psRead: {
        auto p = std::make_shared<TWyvexPacket>(dpkRead);
        SetInfo(*p, rqBlockNo, Wyvex::kScenarioBlockNo);
        Queue(p);
        break;
    }
    case psWrite: {
        auto p = std::make_shared<TWyvexPacket>(dpkWrite);
        SetInfo(*p, rqBlockNo, Wyvex::kScenarioBlockNo);
        SetInfo(*p, rqBlock, Wyvex::kScenarioBlock);
        Queue(p);
        break;
    }
    case psReadDvcInfo: {
        auto p = std::make_shared<TWyvexPacket>(dpkReadDvcInfo);
        SetInfo(*p, rqMsgCmd, Wyvex::kDvcInfoMsgCmd);
        SetInfo(*p, rqDataCmd, Wyvex::kDvcInfoDataCmd);
        Queue(p);
        break;
    }
    case psReadMeasurements: ReadMeasurements(); break;
    case psWriteID: Queue(std::make_shared<TWyvexPacket>(dpkWriteIDCode)); break;
    case psWriteDate: Queue(std::make_shared<TWyvexPacket>(dpkWriteDateTime)); break;
    // Preference scenarios queue nothing and do not sleep either.
    case psReadDvcPreference:
    case psWriteDvcPreference: break;
    }
}

void TWyvexSocket::ReadMeasurements()
{
    // Earlier records are dropped, and the worker stays paused while the requests are queued;
    // every exit below lifts the pause again, the rethrow included.
    ClearBuffer();
    FThread->SetPause(true);
    try {
        // Init gets 1 and the stored reading count; Count then gives the number of requests to
        // queue.
        FIntervalCnt->Init(1, InfoInts(ikCnt));
    } catch (const EIntervalCounter& e) {
        // A meter without readings (or an unreadable count) has nothing to fetch: the step fails
        // instead of leaving the owner waiting for an end that never comes.
        FThread->SetPause(false);
        if (Log)
            Log->Error(Format("TWyvexSocket.ReadMeasurements: %s", {e.Message()}));
        EndTrans(false, QByteArray());
        return;
    }
    try {
        if (const TProcProgress onProgress = OnMeasureProgress())
            onProgress(true, FIntervalCnt->Count());
        for (int i = 0; i < FIntervalCnt->Count(); ++i) {
            auto p = std::make_shared<TWyvexPacket>(dpkReadMeasurement);
            SetInfo(*p, rqIntervalIdx, i);
            // DoRcvMeasurement checks each answer against the range and logs the first and last
            // index when it falls short.
            SetInfo(*p, rqIntervalRange, FIntervalCnt->GetIntervalRange(i));
            SetInfo(*p, rqStrIdx, FIntervalCnt->GetStrIdx(i));
            SetInfo(*p, rqEndIdx, FIntervalCnt->GetEndIdx(i));
            Queue(p);
        }
    } catch (...) {
        FThread->SetPause(false);
        throw;
    }
    FThread->SetPause(false);
}

void TWyvexSocket::DoSndPacketBefore(TWyvexPacket& APacket)
{
    // This runs on the worker thread, and only FeliCa packets get the stored IDm.
    if (NFCTagFromStr(InfoStrs(ikNFCTag)) == ntFelica)
        SetInfo(APacket, ikNfcIDm, InfoStrs(ikNfcIDm));
    const TWyvexPacketKind kind = APacket.Kind();
    if (kind == dpkWriteIDCode) {
        // The owner may change the ID and code. The changed values go into the device information
        // as well as the packet; with no handler, the packet is sent without them.
        if (const TProcDeviceIDReq onID = OnDeviceIDReq()) {
            QString id = InfoStrs(ikID);
            QString idCode = InfoStrs(ikIDCode);
            onID(id, idCode);
            ModifyInfos([&](TStringList& infos) {
                SetInfo(infos, ikID, id);
                SetInfo(infos, ikIDCode, idCode);
            });
            SetInfo(APacket, rqDvcID, id);
            SetInfo(APacket, rqDvcIDCode, idCode);
        }
    } else if (kind == dpkWriteDateTime) {
        if (const TProcDateTimeReq onDate = OnDateTimeReq()) {
            // The date defaults to now, the owner may replace it, and the value sent is also
            // written to ikDate.
            TDateTime date = Now();
            onDate(date);
            SetInfo(APacket, rqDvcDateTime, date);
            WriteInfo(ikDate, date);
        }
    }
}

void TWyvexSocket::DoSnd(const TWyvexPacket&, const QByteArray& ABytes)
{
    if (const TProcScenarioBytes onSnd = OnSndData())
        onSnd(Scenario(), ABytes);
}

void TWyvexSocket::DoRcv(const TWyvexPacket& APacket, bool ASuccess, const QByteArray& ABytes)
{
    // OnRcvData sees every answer, failed ones too, before the per-kind handling.
    if (const TProcScenarioResult onRcv = OnRcvData())
        onRcv(Scenario(), ASuccess, ABytes);
    switch (APacket.Kind()) {
    case dpkReadDvcInfo: DoRcvDvcInfo(ASuccess, ABytes); break;
    case dpkReadMeasurement: DoRcvMeasurement(APacket, ASuccess, ABytes); break;
    case dpkRead:
    case dpkWrite:
    case dpkWriteIDCode:
    // Single-packet kinds end the transaction with their own result.
    case dpkWriteDateTime: EndTrans(ASuccess, ABytes); break;
    case dpkReadDvcPreference:
    case dpkWriteDvcPreference: break;
    }
}

void TWyvexSocket::DoRcvDvcInfo(bool ASuccess, const QByteArray& ABytes)
{
    bool taken = false;
    bool parsed = false;
    if (FDvcInfoParser) {
        // With rejection on, the answer is parsed into a separate list and merged only if the ID
        // or code differs from the stored one or the signal was lost in between. For example, the
        // same ID and code with ikLostRfSignal false is not taken: the worker sleeps 500 ms, but
        // EndTrans still reports success because parsed is true.
        if (Info(ikRejectSameDvcID)) {
            TStringList fresh;
            parsed = FDvcInfoParser->DeviceInfo(ABytes, fresh);
            if (parsed) {
                ModifyInfos([&](TStringList& infos) {
                    taken = InfoOf(fresh, ikID) != InfoOf(infos, ikID) ||
                            InfoOf(fresh, ikIDCode) != InfoOf(infos, ikIDCode) || InfoOf(infos, ikLostRfSignal);
                    if (!taken)
                        return;
                    for (int i = 0; i < fresh.Count(); ++i)
                        infos.SetS(fresh.Names(i), fresh.ValueFromIndex(i));
                    SetInfo(infos, ikLostRfSignal, false);
                });
            }
        } else {
            // Without rejection the parser writes straight into the device information under the
            // lock, so taken and parsed are the same.
            ModifyInfos([&](TStringList& infos) {
                SetInfo(infos, ikLostRfSignal, false);
                taken = FDvcInfoParser->DeviceInfo(ABytes, infos);
            });
            parsed = taken;
        }
    }
    // OnSendingID is raised only for an identity that was taken; otherwise the worker pauses half
    // a second.
    if (taken) {
        if (const TProc onSendingID = OnSendingID())
            onSendingID();
    } else {
        FThread->Sleep(500);
    }
    // An answer that does not parse fetched nothing; the owner must not go on with older lines.
    EndTrans(ASuccess && parsed, ABytes);
}

void TWyvexSocket::DoRcvMeasurement(const TWyvexPacket& APacket, bool ASuccess, const QByteArray& ABytes)
{
    // A read is whole only when every requested block came back in full; an answer short of one
    // would lose its readings for good, since the meter's last values move past them.
    const int offset = NFCTagFromStr(InfoStrs(ikNFCTag)) == ntSIC4310 ? Wyvex::kSIC4310Lead : 0;
    const bool whole = ASuccess && MeasurementAnswerWhole(ABytes, offset, InfoOf(APacket, rqIntervalRange));
    if (!whole) {
        // Only an answer that arrived but falls short leads to Discard and the log; a failed
        // exchange goes straight to clearing. Either way the collected records are dropped, so the
        // owner never gets a partial set.
        if (ASuccess) {
            FThread->Discard();
            if (Log)
                Log->Error(Format("TWyvexSocket: measurement answer for records %d to %d is incomplete",
                                  {InfoOf(APacket, rqStrIdx), InfoOf(APacket, rqEndIdx)}),
                           ABytes);
        }
        ClearBuffer();
        EndTrans(false, ABytes);
        return;
    }
    // Whole answers are added in arrival order. With three requests, the third whole answer makes
    // the count equal and ends the transaction successfully.
    BytesBuffer().Add(ABytes);
    if (const TProcProgress onProgress = OnMeasureProgress())
        onProgress(false, InfoOf(APacket, rqIntervalIdx) + 1);
    if (BytesCount() == FIntervalCnt->Count())
        EndTrans(true, ABytes);
}

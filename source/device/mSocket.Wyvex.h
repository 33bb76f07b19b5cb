#pragma once

#include "device/mSocket.ISocket.h"
#include "device/mWyvex.IntervalCounter.h"
#include "device/mWyvex.Packet.Parser.h"
#include "device/mWyvex.Thread.h"
#include "platform/Exception.h"

#include <QString>

#include <memory>

VELTRANA_EXCEPTION(EWyvexSocket, Exception)
VELTRANA_EXCEPTION(EInfosNotAssigned, EWyvexSocket)
VELTRANA_EXCEPTION(EInfosKeyValueNotExists, EWyvexSocket)
VELTRANA_EXCEPTION(EPacketScenarioEventHandlerNotAssigned, EWyvexSocket)

// The meter link over the NFC reader. Each tag the worker finds starts a transaction: the owner is
// asked for the scenario, the matching requests are queued, and the answers come back as the link
// events. A measurement read is split into requests of 24 (FeliCa) or 6 (SIC4310) records.
//
// Threads: everything runs on the GUI thread except the before-send hook and the send notification,
// which run on the worker and raise OnSndData, OnDeviceIDReq and OnDateTimeReq there; the hook
// writes ikID, ikIDCode and ikDate through the locked device-information accessors.
class TWyvexSocket : public TSocket
{
public:
    static constexpr int FelicaInterval = 24;
    static constexpr int SIC4310Interval = 6;

    // Opens the reader port; raises EWyvexDllInitFailed when the reader can not be used.
    TWyvexSocket();
    // Ends the worker and closes the reader port.
    ~TWyvexSocket() override;

    // First call: takes the options (ikBeep required) and starts the worker. Every call: resumes.
    void Connect(const TStringList* AInfos) override;
    void Disconnect() override;

    QString WyvexVersion() const { return FThread->WyvexVersion(); }

private:
    void DoMakeConnection(bool ASuccess, TNFCTag ATag, const TStringList& AInfos);
    void DoSndPacketBefore(TWyvexPacket& APacket);
    void DoSnd(const TWyvexPacket& APacket, const QByteArray& ABytes);
    void DoRcv(const TWyvexPacket& APacket, bool ASuccess, const QByteArray& ABytes);
    void DoRcvDvcInfo(bool ASuccess, const QByteArray& ABytes);
    void DoRcvMeasurement(const TWyvexPacket& APacket, bool ASuccess, const QByteArray& ABytes);
    void PacketScenarioReq();
    void ReadMeasurements();
    void Queue(TWyvexPacketPtr APacket);
    void EndTrans(bool ASuccess, const QByteArray& ABytes);

    IWyvexGlucosePacketParserPtr FDvcInfoParser;
    std::unique_ptr<TWyvexThread> FThread;
    IIntervalCounterPtr FIntervalCnt;
    QString FDvcInfoInitValues;
    bool FStarted = false;
};

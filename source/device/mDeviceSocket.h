#pragma once

#include "device/mDevice.Port.h"
#include "device/mDeviceList.h"
#include "device/mPacket.Converter.h"
#include "device/mSocket.Common.h"
#include "device/mSocket.ISocket.h"
#include "framework/mHandlers.h"
#include "platform/Object.h"
#include "platform/StringList.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

// The one object through which the program reaches meters: it watches cables (serial ports whose
// description contains "CP210x") and NFC readers (USB devices whose description contains
// "Wyvex"), picks the link (the reader wins when both are present), relays the link's events,
// logs the traffic and decodes a measurement read before reporting its end.
//
// Threads: everything runs on the GUI thread except the NFC link's send notification and its ID
// and date requests, which run on the reader's worker. Those relays, and Model, ID, IDCode, Info
// and Drv, may be called there; nothing the facade raises lets an exception out to a link.
class TDeviceSocket : public TObject
{
public:
    // Makes the link for a chipset (dcCP210x: the cable, dcFelica: the reader).
    using TLinkFactory = std::function<ISocketPtr(TDvcChipset kind)>;

    // ASource: where devices come from (the machine's, through CreateDeviceSource, when none is
    // given). ALinkFactory: the real cable and reader links when none is given. Lists the
    // present devices; does not connect.
    explicit TDeviceSocket(std::shared_ptr<IDeviceSource> ASource = nullptr, TLinkFactory ALinkFactory = nullptr);
    ~TDeviceSocket() override;
    TDeviceSocket(const TDeviceSocket&) = delete;
    TDeviceSocket& operator=(const TDeviceSocket&) = delete;

    // Lists the present devices again and sets Drv: dcFelica with a reader, else dcCP210x with a
    // cable, else dcNone. Does not connect.
    void FindDevices();
    // Writes the reader's buzzer option, then connects the reader if one is present, else the
    // cable if one is present. A reader that cannot be used (logged) leaves the cable to be
    // connected; without a cable its error reaches the caller and Drv becomes dcNone. Errors of
    // creating or connecting the cable's link reach the caller.
    void Init(bool ANfcRwBeep);
    // The ports the last Init could not open: the reader's when its library is there but did not
    // open it (also when the cable took over), the cable's. Each says which plugging-in of its
    // device it was.
    const std::vector<TPortFailure>& PortFailures() const { return FPortFailures; }

    // The current link's device information (a copy); empty without a link.
    TStringList Info() const;
    TPacketScenario Scenario() const { return FScenario; }
    bool Enabled() const;
    IMeasurementListPtr Packets() const { return FMeasureList; }
    TDvcChipset Drv() const { return FConnectedDrv.load(); }
    TQXModel Model() const;
    QString ID() const;
    QString IDCode() const;
    QString DeviceIDCode() const { return ID() + IDCode(); }
    // The meter carries an ID the program wrote, not its factory default.
    bool IDAssigned() const;
    // The current link; null until the first connect and after its device was removed.
    ISocketPtr Socket() const;
    // Names of the attached devices known: "CP210x", "Wyvex".
    const TStringList& DeviceList() const { return FDeviceList; }
    // Connect options of the two links (ikComport; ikBeep, ikRejectSameDvcID).
    TStringList& ComportInfos() { return FComportInfos; }

    TProc OnDeviceChange() const { return FOnDeviceChange; }
    void SetOnDeviceChange(TProc AValue) { FOnDeviceChange = std::move(AValue); }
    TProc OnBeginTrans() const { return FOnBeginTrans; }
    void SetOnBeginTrans(TProc AValue) { FOnBeginTrans = std::move(AValue); }
    TProcScenarioResult OnEndTrans() const { return FOnEndTrans; }
    void SetOnEndTrans(TProcScenarioResult AValue) { FOnEndTrans = std::move(AValue); }
    TProc OnSendingID() const { return FOnSendingID; }
    void SetOnSendingID(TProc AValue) { FOnSendingID = std::move(AValue); }
    TProcScenario OnScenarioReq() const { return FOnScenarioReq; }
    void SetOnScenarioReq(TProcScenario AValue) { FOnScenarioReq = std::move(AValue); }
    TNotifyProgress OnConvertProgress() const { return FOnConvertProgress; }
    void SetOnConvertProgress(TNotifyProgress AValue) { FOnConvertProgress = std::move(AValue); }
    TNotifyBytes OnRcvData() const { return FOnRcvData; }
    void SetOnRcvData(TNotifyBytes AValue) { FOnRcvData = std::move(AValue); }
    TProcError OnError() const { return FOnError; }
    void SetOnError(TProcError AValue) { FOnError = std::move(AValue); }
    // Never raised by the facade.
    TNotifyString OnLog() const { return FOnLog; }
    void SetOnLog(TNotifyString AValue) { FOnLog = std::move(AValue); }
    // Handed to the link at the next connect (each only when set then); a later change, or
    // clearing, takes effect at once. A handler being changed waits for a running call to end.
    TProcProgress OnMeasureProgress() const { return LockedGet(FHandlerLock, FOnMeasureProgress); }
    void SetOnMeasureProgress(TProcProgress AValue) { LockedSet(FHandlerLock, FOnMeasureProgress, std::move(AValue)); }
    TProcDeviceIDReq OnDeviceIDReq() const { return LockedGet(FHandlerLock, FOnDeviceIDReq); }
    void SetOnDeviceIDReq(TProcDeviceIDReq AValue) { LockedSet(FHandlerLock, FOnDeviceIDReq, std::move(AValue)); }
    TProcDateTimeReq OnDateTimeReq() const { return LockedGet(FHandlerLock, FOnDateTimeReq); }
    void SetOnDateTimeReq(TProcDateTimeReq AValue) { LockedSet(FHandlerLock, FOnDateTimeReq, std::move(AValue)); }
    TNotifyBytes OnSndData() const { return LockedGet(FHandlerLock, FOnSndData); }
    void SetOnSndData(TNotifyBytes AValue) { LockedSet(FHandlerLock, FOnSndData, std::move(AValue)); }

private:
    // The first present device of the class whose description contains the word.
    const TDetectedDevice* FindPresent(TDeviceClass cls, const QString& word) const;
    bool CheckReader();
    bool CheckCable();
    void Search();
    void ConnectReader();
    void ConnectCable();
    // Makes the link of this kind unless one exists already; one of the other kind is released
    // once the new one is made.
    void EnsureLink(TDvcChipset kind);
    void InstallRelays();
    void ReleaseLink();
    void SetDrv(TDvcChipset AValue) { FConnectedDrv.store(AValue); }
    // The current link's line; "" or 0 without a link.
    QString LinkInfo(const TInfoKey<QString>& AKey) const;
    int LinkInfo(const TInfoKey<int>& AKey) const;
    // Lists the device; one listed anew counts as plugged in once more.
    void ListDevice(const QString& name);
    int PlugOf(const QString& name) const;
    void NoteReaderFailure(const std::exception& AError);

    void DoEndTrans(TPacketScenario scenario, bool success, const QByteArray& bytes);
    bool BuildMeasurementList();
    void DoRcvData(TPacketScenario scenario, bool success, const QByteArray& bytes);
    void DoSndData(TPacketScenario scenario, const QByteArray& bytes);
    void DoScenarioReq(TPacketScenario& scenario);
    void DoError(TSender sender, int code, const QString& message);
    void DoArrived(const TDetectedDevice& device);
    void DoRemoved(const TDetectedDevice& device);

    std::shared_ptr<IDeviceSource> FSource;
    TLinkFactory FLinkFactory;
    // Written on the GUI thread only, under FSocketLock; read there without it, and under it
    // from the reader's worker.
    ISocketPtr FSocket;
    TDvcChipset FSocketKind = dcNone;
    mutable std::mutex FSocketLock;
    std::vector<TDetectedDevice> FDevices;
    TStringList FWyvexInfos;
    TStringList FComportInfos;
    std::atomic<TDvcChipset> FConnectedDrv{dcNone};
    IMeasurementListPtr FMeasureList;
    TPacketScenario FScenario = psReadMeasurements;
    TStringList FDeviceList;
    // How often each device name was listed anew.
    std::map<QString, int> FPlugs;
    std::vector<TPortFailure> FPortFailures;

    TProc FOnDeviceChange;
    TProc FOnBeginTrans;
    TProcScenarioResult FOnEndTrans;
    TProc FOnSendingID;
    TProcScenario FOnScenarioReq;
    TNotifyProgress FOnConvertProgress;
    TNotifyBytes FOnRcvData;
    TProcError FOnError;
    TNotifyString FOnLog;
    // Called from the reader's worker; held during a call, so a handler never runs after it
    // was replaced.
    mutable std::mutex FHandlerLock;
    TProcProgress FOnMeasureProgress;
    TProcDeviceIDReq FOnDeviceIDReq;
    TProcDateTimeReq FOnDateTimeReq;
    TNotifyBytes FOnSndData;
};

#pragma once

#include "device/mDevice.InfoKeys.h"
#include "device/mSocket.Common.h"
#include "device/mTypes.h"
#include "framework/mHandlers.h"
#include "platform/StringList.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

// The one interface through which the device socket drives a meter link (cable or NFC).
class ISocket
{
public:
    virtual ~ISocket() = default;

    virtual TProc OnBeginTrans() const = 0;
    virtual void SetOnBeginTrans(TProc AValue) = 0;
    virtual TProcScenarioResult OnEndTrans() const = 0;
    virtual void SetOnEndTrans(TProcScenarioResult AValue) = 0;
    virtual TProcScenarioBytes OnSndData() const = 0;
    virtual void SetOnSndData(TProcScenarioBytes AValue) = 0;
    virtual TProcScenarioResult OnRcvData() const = 0;
    virtual void SetOnRcvData(TProcScenarioResult AValue) = 0;
    virtual TProc OnSendingID() const = 0;
    virtual void SetOnSendingID(TProc AValue) = 0;
    virtual bool Listen() const = 0;
    virtual TProcScenario OnScenarioReq() const = 0;
    virtual void SetOnScenarioReq(TProcScenario AValue) = 0;
    virtual TProcDeviceIDReq OnDeviceIDReq() const = 0;
    virtual void SetOnDeviceIDReq(TProcDeviceIDReq AValue) = 0;
    virtual TProcDateTimeReq OnDateTimeReq() const = 0;
    virtual void SetOnDateTimeReq(TProcDateTimeReq AValue) = 0;
    virtual TProcProgress OnMeasureProgress() const = 0;
    virtual void SetOnMeasureProgress(TProcProgress AValue) = 0;
    virtual TProcError OnError() const = 0;
    virtual void SetOnError(TProcError AValue) = 0;
    virtual TProcStep OnStep() const = 0;
    virtual void SetOnStep(TProcStep AValue) = 0;

    // A snapshot of the device information (name=value lines), taken under the link's lock.
    virtual TStringList Infos() const = 0;
    virtual QString InfoStrs(const TInfoKey<QString>& AKey) const = 0;   // "" when absent
    virtual int InfoInts(const TInfoKey<int>& AKey) const = 0;           // 0 when absent or not a number
    // The received records of the current download; GUI thread only.
    virtual const TBytesList& Bytes() const = 0;
    virtual int BytesCount() const = 0;

    // AInfos: the connect options (ikComport for the cable; ikBeep, ... for the reader).
    virtual void Connect(const TStringList* AInfos) = 0;
    virtual void Disconnect() = 0;
    virtual void ClearBuffer() = 0;
};

using ISocketPtr = std::shared_ptr<ISocket>;

// The common state of every link.
//
// Threads: the device information is the one thing a link may touch from a thread of its own (the
// NFC reader's worker writes ikID, ikIDCode and ikDate while the GUI reads). Every access to it
// therefore goes through the locked accessors below; a link never keeps a reference to the list.
// Several related writes go through ModifyInfos, so a reader sees all of them or none; its function
// must not call back into the socket. Handlers are read and replaced under a lock too, so a worker
// may fire one (copy it with the getter, then call the copy, outside any lock) while the GUI
// installs another. The received records and everything else belong to the GUI thread.
class TSocket : public ISocket
{
public:
    TSocket() = default;
    ~TSocket() override = default;
    TSocket(const TSocket&) = delete;
    TSocket& operator=(const TSocket&) = delete;

    TProc OnBeginTrans() const override { return Get(FOnBeginTrans); }
    void SetOnBeginTrans(TProc AValue) override { Set(FOnBeginTrans, std::move(AValue)); }
    TProcScenarioResult OnEndTrans() const override { return Get(FOnEndTrans); }
    void SetOnEndTrans(TProcScenarioResult AValue) override { Set(FOnEndTrans, std::move(AValue)); }
    TProcScenarioBytes OnSndData() const override { return Get(FOnSndData); }
    void SetOnSndData(TProcScenarioBytes AValue) override { Set(FOnSndData, std::move(AValue)); }
    TProcScenarioResult OnRcvData() const override { return Get(FOnRcvData); }
    void SetOnRcvData(TProcScenarioResult AValue) override { Set(FOnRcvData, std::move(AValue)); }
    TProc OnSendingID() const override { return Get(FOnSendingID); }
    void SetOnSendingID(TProc AValue) override { Set(FOnSendingID, std::move(AValue)); }
    bool Listen() const override { return FListen.load(); }
    TProcScenario OnScenarioReq() const override { return Get(FOnScenarioReq); }
    void SetOnScenarioReq(TProcScenario AValue) override { Set(FOnScenarioReq, std::move(AValue)); }
    TProcDeviceIDReq OnDeviceIDReq() const override { return Get(FOnDeviceIDReq); }
    void SetOnDeviceIDReq(TProcDeviceIDReq AValue) override { Set(FOnDeviceIDReq, std::move(AValue)); }
    TProcDateTimeReq OnDateTimeReq() const override { return Get(FOnDateTimeReq); }
    void SetOnDateTimeReq(TProcDateTimeReq AValue) override { Set(FOnDateTimeReq, std::move(AValue)); }
    TProcProgress OnMeasureProgress() const override { return Get(FOnMeasureProgress); }
    void SetOnMeasureProgress(TProcProgress AValue) override { Set(FOnMeasureProgress, std::move(AValue)); }
    TProcError OnError() const override { return Get(FOnError); }
    void SetOnError(TProcError AValue) override { Set(FOnError, std::move(AValue)); }
    TProcStep OnStep() const override { return Get(FOnStep); }
    void SetOnStep(TProcStep AValue) override { Set(FOnStep, std::move(AValue)); }

    TStringList Infos() const override;
    QString InfoStrs(const TInfoKey<QString>& AKey) const override;
    int InfoInts(const TInfoKey<int>& AKey) const override;
    const TBytesList& Bytes() const override { return FBytesBuffer; }
    int BytesCount() const override { return FBytesBuffer.Count(); }

    void ClearBuffer() override { FBytesBuffer.Clear(); }

    // One line of any type, read or written under the lock (an empty text removes the line).
    template <class T> T Info(const TInfoKey<T>& AKey) const
    {
        std::lock_guard lock(FInfosLock);
        return InfoOf(FDeviceInfos, AKey);
    }
    template <class T, class V>
    requires InfoValueOf<V, T>
    void WriteInfo(const TInfoKey<T>& AKey, V&& AValue)
    {
        std::lock_guard lock(FInfosLock);
        SetInfo(FDeviceInfos, AKey, std::forward<V>(AValue));
    }
    // Replaces the whole device information at once.
    void SetInfos(const TStringList& infos);
    void ClearInfos();
    // Runs several changes as one step under the lock.
    void ModifyInfos(const std::function<void(TStringList& infos)>& change);

    TPacketScenario Scenario() const { return FScenario.load(); }
    void SetScenario(TPacketScenario AValue) { FScenario.store(AValue); }

protected:
    void SetListen(bool AValue) { FListen.store(AValue); }
    TBytesList& BytesBuffer() { return FBytesBuffer; }

private:
    template <class F> F Get(const F& field) const { return LockedGet(FHandlerLock, field); }
    template <class F> void Set(F& field, F AValue) { LockedSet(FHandlerLock, field, std::move(AValue)); }

    TBytesList FBytesBuffer;
    std::atomic<bool> FListen{false};
    std::atomic<TPacketScenario> FScenario{psNone};
    mutable std::mutex FInfosLock;
    TStringList FDeviceInfos;

    mutable std::mutex FHandlerLock;
    TProc FOnBeginTrans;
    TProcScenarioResult FOnEndTrans;
    TProcScenarioBytes FOnSndData;
    TProcScenarioResult FOnRcvData;
    TProc FOnSendingID;
    TProcScenario FOnScenarioReq;
    TProcDeviceIDReq FOnDeviceIDReq;
    TProcDateTimeReq FOnDateTimeReq;
    TProcProgress FOnMeasureProgress;
    TProcError FOnError;
    TProcStep FOnStep;
};

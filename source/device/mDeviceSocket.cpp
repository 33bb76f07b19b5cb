/*
 * Implements the device facade. A device source's list and its arrival and removal callbacks
 * decide which chipset Drv reports, and Init turns that into a live link made by the link factory.
 * EnsureLink and ReleaseLink swap FSocket under FSocketLock. InstallRelays then wires the link's
 * events to Do* relays, which log traffic, keep the owner's exceptions away from the link and, at
 * the end of a measurement read, decode the bytes into FMeasureList. FDeviceList and FPlugs record
 * which named devices are attached and how often each was listed anew, which port failures cite.
 */
#include "device/mDeviceSocket.h"

#include "device/mDeviceSocket.Links.h"
#include "device/mWyvex.Thread.h"
#include "framework/mLog.CodeSite.h"

#include <exception>

namespace {

// Matched as substrings of a device's description (cable among serial ports, reader among USB
// devices). They are also the names kept in FDeviceList and FPlugs.
const QString KCable = QStringLiteral("CP210x");
const QString KReader = QStringLiteral("Wyvex");

// Logs only when a log exists; a null pointer stands for an exception not derived from
// std::exception.
void LogFailure(const char* where, const std::exception* e)
{
    if (Log)
        Log->Error(QStringLiteral("%1: %2").arg(QLatin1String(where),
            e ? QString::fromUtf8(e->what()) : QStringLiteral("unknown exception")));
}

// Runs a handler of the owner for a link: whatever it raises is logged here, since a link (and
// above all the reader's worker thread) has nowhere to take it.
template <class F>
void Guarded(const char* where, F&& call)
{
    try {
        call();
    } catch (const std::exception& e) {
        LogFailure(where, &e);
    } catch (...) {
        LogFailure(where, nullptr);
    }
}

} // namespace

// A null source or factory falls back to the udev source and CreateMeterLink. The beep is off
// until Init sets it, and rejecting a repeated device ID is on. Search fills the device list, but
// Drv stays dcNone and no link is made.
TDeviceSocket::TDeviceSocket(std::shared_ptr<IDeviceSource> ASource, TLinkFactory ALinkFactory)
    : FSource(ASource ? std::move(ASource) : CreateDeviceSource()),
      FLinkFactory(ALinkFactory ? std::move(ALinkFactory) : TLinkFactory(CreateMeterLink))
{
    SetInfo(FWyvexInfos, ikBeep, false);
    SetInfo(FWyvexInfos, ikRejectSameDvcID, true);
    FSource->SetOnArrived([this](const TDetectedDevice& d) { DoArrived(d); });
    FSource->SetOnRemoved([this](const TDetectedDevice& d) { DoRemoved(d); });
    Search();
}

TDeviceSocket::~TDeviceSocket()
{
    // Cleared first because the source is shared and may outlive this object; a later event must
    // not reach a destroyed facade.
    FSource->SetOnArrived(nullptr);
    FSource->SetOnRemoved(nullptr);
    ReleaseLink();
}

// ---- devices ------------------------------------------------------------------------------

void TDeviceSocket::Search() { FDevices = FSource->Present(); }

// The pointer points into FDevices and is valid only until the next Search replaces the vector.
const TDetectedDevice* TDeviceSocket::FindPresent(TDeviceClass cls, const QString& word) const
{
    for (const TDetectedDevice& d : FDevices)
        if (d.Class == cls && d.Description.contains(word))
            return &d;
    return nullptr;
}

void TDeviceSocket::ListDevice(const QString& name)
{
    // An already listed name is ignored, so FPlugs counts listings, not calls. A cable listed,
    // removed by DoRemoved and listed again has count 2.
    if (FDeviceList.IndexOf(name) >= 0)
        return;
    FDeviceList.Add(name);
    ++FPlugs[name];
}

int TDeviceSocket::PlugOf(const QString& name) const
{
    const auto it = FPlugs.find(name);
    // A name never listed gives 0 without adding a map entry, unlike operator[].
    return it == FPlugs.end() ? 0 : it->second;
}

bool TDeviceSocket::CheckReader()
{
    if (!FindPresent(TDeviceClass::dvcUSB, KReader))
        return false;
    ListDevice(KReader);
    return true;
}

bool TDeviceSocket::CheckCable()
{
    const TDetectedDevice* cable = FindPresent(TDeviceClass::dvcPorts, KCable);
    if (!cable)
        return false;
    ListDevice(KCable);
    // Cleared and refilled so the cable link connects to the port of the cable present now.
    FComportInfos.Clear();
    SetInfo(FComportInfos, ikComport, cable->DeviceNode);
    return true;
}

void TDeviceSocket::FindDevices()
{
    Search();
    // The reader wins: the cable is looked for only without a reader, so with both attached only
    // the reader is listed.
    if (CheckReader())
        SetDrv(dcFelica);
    else if (CheckCable())
        SetDrv(dcCP210x);
    else
        SetDrv(dcNone);
}

void TDeviceSocket::Init(bool ANfcRwBeep)
{
    // Stored before any connect so ConnectReader hands it to the reader. FPortFailures is reset so
    // it holds only this call's failures.
    SetInfo(FWyvexInfos, ikBeep, ANfcRwBeep);
    FPortFailures.clear();
    Search();
    if (CheckReader()) {
        try {
            ConnectReader();
            // On success the cable is left alone; ConnectReader may already have set Drv to
            // dcSIC4310.
            return;
        } catch (const std::exception& e) {
            // A reader whose library is missing or whose port does not open must not keep the
            // cable from working.
            LogFailure("The NFC reader can not be used", &e);
            NoteReaderFailure(e);
            if (!CheckCable()) {
                SetDrv(dcNone);
                // The reader's own exception reaches the caller, with Drv dcNone.
                throw;
            }
        }
        // Reached only when the reader failed and a cable is present; the reader's exception is
        // dropped, and a cable error reaches the caller.
        ConnectCable();
    } else if (CheckCable()) {
        ConnectCable();
    }
}

// Without its library the reader is simply not used (the log says so); a library that cannot
// open the reader's port is told.
void TDeviceSocket::NoteReaderFailure(const std::exception& AError)
{
    // Only EWyvexPortNotOpened, with a reader still listed, adds a failure entry; any other
    // exception is only logged by Init.
    const auto* notOpened = dynamic_cast<const EWyvexPortNotOpened*>(&AError);
    const TDetectedDevice* reader = FindPresent(TDeviceClass::dvcUSB, KReader);
    if (!notOpened || !reader)
        return;
    TPortFailure failure = PortFailureOf(dcFelica, reader->DeviceNode, false, notOpened->Detail());
    // When PortFailureOf names no port, the reader's friendly name is used.
    if (failure.Port.isEmpty())
        failure.Port = reader->FriendlyName;
    failure.Plug = PlugOf(KReader);
    FPortFailures.push_back(failure);
}

void TDeviceSocket::DoArrived(const TDetectedDevice& device)
{
    // A cable arriving sets Drv to dcCP210x even while a reader is in use, but no link is made or
    // connected until the next Init. A second cable while one is listed is ignored.
    if (device.Class == TDeviceClass::dvcPorts && device.Description.contains(KCable)) {
        if (FDeviceList.IndexOf(KCable) >= 0)
            return;
        ListDevice(KCable);
        // Unlike CheckCable, the options are not cleared; only the port line is set.
        SetInfo(FComportInfos, ikComport, device.DeviceNode);
        SetDrv(dcCP210x);
    } else if (device.Class == TDeviceClass::dvcUSB && device.Description.contains(KReader)) {
        // This is the reverse of the reader-first choice in FindDevices and Init.
        if (FDeviceList.IndexOf(KCable) >= 0)
            return; // the cable in use keeps the link
        ListDevice(KReader);
        SetDrv(dcFelica);
    } else {
        return;
    }
    // The owner is told only when a known device was taken up.
    if (FOnDeviceChange)
        FOnDeviceChange();
}

void TDeviceSocket::DoRemoved(const TDetectedDevice& device)
{
    QString name;
    TDvcChipset linkKind = dcNone;
    if (device.Class == TDeviceClass::dvcPorts && device.Description.contains(KCable)) {
        name = KCable;
        linkKind = dcCP210x;
    } else if (device.Class == TDeviceClass::dvcUSB && device.Description.contains(KReader)) {
        name = KReader;
        linkKind = dcFelica;
    } else {
        return;
    }
    // Forgotten even while nothing is in use, or a later arrival of the device would be taken
    // for one already listed and ignored.
    if (const int index = FDeviceList.IndexOf(name); index >= 0)
        FDeviceList.Delete(index);
    // With nothing in use, only the listing is forgotten; the link and the owner are left alone.
    if (Drv() == dcNone)
        return;
    // Only a link of the removed device's kind is disconnected, but any link is released and Drv
    // cleared. Removing a reader while the cable is in use also drops the cable link.
    if (FSocket && FSocketKind == linkKind)
        FSocket->Disconnect();
    ReleaseLink();
    SetDrv(dcNone);
    if (FOnDeviceChange)
        FOnDeviceChange();
}

// ---- links --------------------------------------------------------------------------------

void TDeviceSocket::EnsureLink(TDvcChipset kind)
{
    // A link of the wanted kind is reused, so a repeated Init keeps the same object.
    if (FSocket && FSocketKind == kind)
        return;
    // Made first: a link that cannot be made leaves the one in use as it is.
    ISocketPtr link = FLinkFactory(kind);
    if (FSocket) {
        // The other kind of link cannot speak to this device.
        FSocket->Disconnect();
        ReleaseLink();
    }
    std::lock_guard lock(FSocketLock);
    FSocket = std::move(link);
    FSocketKind = kind;
}

void TDeviceSocket::ReleaseLink()
{
    // Taken under the lock, so callers of Socket or LinkInfo on the worker see either the link or
    // null.
    ISocketPtr old;
    {
        std::lock_guard lock(FSocketLock);
        old = std::move(FSocket);
        FSocket.reset();
        FSocketKind = dcNone;
    }
    // Destroyed outside the lock: the reader's link waits for its worker, which may be inside a
    // call that takes the lock.
    old.reset();
}

void TDeviceSocket::ConnectReader()
{
    EnsureLink(dcFelica);
    // Installed before Connect so events raised while connecting already reach the facade.
    InstallRelays();
    FSocket->Connect(&FWyvexInfos);
    const QString tag = FSocket->InfoStrs(ikNFCTag);
    // Drv is set only when the link reports a tag line: dcSIC4310 for that tag, dcFelica for any
    // other. Without the line, Drv keeps its previous value.
    if (HasInfo(FSocket->Infos(), ikNFCTag))
        SetDrv(NFCTagFromStr(tag) == ntSIC4310 ? dcSIC4310 : dcFelica);
}

void TDeviceSocket::ConnectCable()
{
    EnsureLink(dcCP210x);
    InstallRelays();
    try {
        FSocket->Connect(&FComportInfos);
    } catch (const EPortNotOpened& e) {
        // Recorded with the cable's plug count, then rethrown so Init's caller gets it and
        // PortFailures lists it.
        TPortFailure failure = e.Failure();
        failure.Plug = PlugOf(KCable);
        FPortFailures.push_back(failure);
        throw;
    }
    // Set only after a successful connect.
    SetDrv(dcCP210x);
}

void TDeviceSocket::InstallRelays()
{
    ISocket& link = *FSocket;
    // The GUI-thread relays are installed every time. The four below are installed only if the
    // owner's handler is set at this moment, judged under FHandlerLock.
    link.SetOnBeginTrans([this] { Guarded("OnBeginTrans", [&] { if (FOnBeginTrans) FOnBeginTrans(); }); });
    link.SetOnEndTrans([this](TPacketScenario s, bool ok, const QByteArray& b) { DoEndTrans(s, ok, b); });
    link.SetOnRcvData([this](TPacketScenario s, bool ok, const QByteArray& b) { DoRcvData(s, ok, b); });
    link.SetOnSndData([this](TPacketScenario s, const QByteArray& b) { DoSndData(s, b); });
    link.SetOnSendingID([this] { Guarded("OnSendingID", [&] { if (FOnSendingID) FOnSendingID(); }); });
    link.SetOnScenarioReq([this](TPacketScenario& s) { DoScenarioReq(s); });
    link.SetOnError([this](TSender sender, int code, const QString& msg) { DoError(sender, code, msg); });

    std::lock_guard lock(FHandlerLock);
    link.SetOnMeasureProgress(!FOnMeasureProgress ? TProcProgress() : [this](bool total, qint64 value) {
        Guarded("OnMeasureProgress", [&] {
            // Fetches the handler afresh on each call, so a later change or clearing applies at
            // once.
            if (TProcProgress handler = OnMeasureProgress())
                handler(total, value);
        });
    });
    link.SetOnDeviceIDReq(!FOnDeviceIDReq ? TProcDeviceIDReq() : [this](QString& id, QString& idCode) {
        Guarded("OnDeviceIDReq", [&] {
            // Held for the whole call, so a setter of one of the four locked handlers waits. A
            // handler that sets one of them itself would lock this non-recursive mutex twice.
            std::lock_guard held(FHandlerLock);
            if (!FOnDeviceIDReq)
                return;
            // Given back only when the handler finished, so a failure never writes half an ID.
            QString newID = id, newIDCode = idCode;
            FOnDeviceIDReq(newID, newIDCode);
            id = newID;
            idCode = newIDCode;
        });
    });
    link.SetOnDateTimeReq(!FOnDateTimeReq ? TProcDateTimeReq() : [this](TDateTime& when) {
        Guarded("OnDateTimeReq", [&] {
            std::lock_guard held(FHandlerLock);
            if (!FOnDateTimeReq)
                return;
            // Same pattern: the link gets the date only if the handler returns normally.
            TDateTime newWhen = when;
            FOnDateTimeReq(newWhen);
            when = newWhen;
        });
    });
}

// ---- relays -------------------------------------------------------------------------------

void TDeviceSocket::DoEndTrans(TPacketScenario scenario, bool success, const QByteArray& bytes)
{
    const ISocketPtr keep = FSocket; // the owner's handler may re-initialise the link
    bool ok = success;
    // Only a successful measurement read is decoded, and the decoding result replaces success. The
    // owner sees false when the bytes did not decode.
    if (success && scenario == psReadMeasurements)
        ok = BuildMeasurementList();
    Guarded("OnEndTrans", [&] {
        if (FOnEndTrans)
            FOnEndTrans(scenario, ok, bytes);
    });
}

bool TDeviceSocket::BuildMeasurementList()
{
    // Without a link there are no bytes to decode.
    if (!FSocket)
        return false;
    // Built aside and kept only when it decoded, so a failure leaves the last download in place.
    IMeasurementListPtr list;
    try {
        // The list type follows the meter model and chipset. Errors from building or decoding are
        // logged and give false.
        list = TMeasurementListFactory::Build(Model(), Drv());
        list->SetOnProgress([this](bool total, qint64 value) {
            Guarded("OnConvertProgress", [&] {
                if (FOnConvertProgress)
                    FOnConvertProgress(this, total, value);
            });
        });
        list->SetOnConverted([this] {
            // Runs when decoding ends: it reconnects the link for the next exchange, unless no
            // device is listed or the cable's port already listens.
            if (FDeviceList.IsEmpty() || !FSocket)
                return;
            // The cable's port is open already; connecting again must not disturb it.
            if (FSocketKind == dcCP210x && FSocket->Listen())
                return;
            Guarded("Reconnect", [&] { FSocket->Connect(FSocketKind == dcCP210x ? &FComportInfos : &FWyvexInfos); });
        });
        // Offset 1 is passed only for a Wyvex glucose list read from a SIC4310 tag; otherwise it
        // is 0.
        const bool sic4310 = dynamic_cast<TWyvexGlucoseList*>(list.get()) != nullptr &&
                             NFCTagFromStr(FSocket->InfoStrs(ikNFCTag)) == ntSIC4310;
        const TBytesList received = FSocket->Bytes(); // the reconnect may touch the link's list
        list->LoadFromBytes(received, sic4310 ? 1 : 0);
    } catch (const std::exception& e) {
        LogFailure("Measurement list", &e);
        return false;
    } catch (...) {
        LogFailure("Measurement list", nullptr);
        return false;
    }
    // The callbacks point at this facade; the list may outlive it in its readers' hands.
    list->SetOnProgress(nullptr);
    list->SetOnConverted(nullptr);
    FMeasureList = std::move(list);
    return true;
}

void TDeviceSocket::DoRcvData(TPacketScenario scenario, bool success, const QByteArray& bytes)
{
    // Received bytes are logged and passed on whether or not the receive succeeded.
    Q_UNUSED(success);
    Guarded("OnRcvData", [&] {
        if (Log)
            Log->Rcv(QStringLiteral("%s"), {ScenarioToStr(scenario)}, bytes);
        if (FOnRcvData)
            FOnRcvData(this, bytes);
    });
}

void TDeviceSocket::DoSndData(TPacketScenario scenario, const QByteArray& bytes)
{
    Guarded("OnSndData", [&] {
        if (Log)
            Log->Snd(QStringLiteral("%s"), {ScenarioToStr(scenario)}, bytes);
        // Locked because this relay runs on the reader's worker while FOnSndData may be replaced
        // from the GUI thread.
        std::lock_guard held(FHandlerLock);
        if (FOnSndData)
            FOnSndData(this, bytes);
    });
}

void TDeviceSocket::DoScenarioReq(TPacketScenario& scenario)
{
    // The owner chooses the next scenario; no handler, or one that throws, gives psNone. The
    // answer goes back to the link and into FScenario, and the link's buffer is cleared.
    TPacketScenario answer = scenario;
    if (FOnScenarioReq) {
        try {
            FOnScenarioReq(answer);
        } catch (const std::exception& e) {
            LogFailure("OnScenarioReq", &e);
            answer = psNone;
        } catch (...) {
            LogFailure("OnScenarioReq", nullptr);
            answer = psNone;
        }
    } else {
        answer = psNone;
    }
    scenario = answer;
    FScenario = answer;
    if (FSocket)
        FSocket->ClearBuffer();
}

void TDeviceSocket::DoError(TSender sender, int code, const QString& message)
{
    // Keeps the link alive through Init, which may release and replace it. Init runs before the
    // owner's error handler, and Init(false) also turns the reader's beep off.
    const ISocketPtr keep = FSocket;
    Guarded("Init", [&] { Init(false); });
    Guarded("OnError", [&] {
        if (FOnError)
            FOnError(sender, code, message);
    });
}

// ---- properties ---------------------------------------------------------------------------

ISocketPtr TDeviceSocket::Socket() const
{
    std::lock_guard lock(FSocketLock);
    // A copy taken under the lock, so a caller on the worker keeps its own reference while the GUI
    // thread swaps links.
    return FSocket;
}

QString TDeviceSocket::LinkInfo(const TInfoKey<QString>& AKey) const
{
    std::lock_guard lock(FSocketLock);
    return FSocket ? FSocket->InfoStrs(AKey) : QString();
}

int TDeviceSocket::LinkInfo(const TInfoKey<int>& AKey) const
{
    std::lock_guard lock(FSocketLock);
    return FSocket ? FSocket->InfoInts(AKey) : 0;
}

TStringList TDeviceSocket::Info() const
{
    std::lock_guard lock(FSocketLock);
    return FSocket ? FSocket->Infos() : TStringList();
}

bool TDeviceSocket::Enabled() const { return !FDeviceList.IsEmpty() && FSocket && FSocket->Listen(); }

TQXModel TDeviceSocket::Model() const
{
    if (Drv() == dcNone)
        return qmNone;
    // An absent or unreadable model reads 0, which is no model's byte.
    const int value = LinkInfo(ikModel);
    // Values outside a byte give qmNone rather than being truncated: 300 would otherwise become
    // 44, and -1 would become 255.
    if (value < 0 || value > 0xFF)
        return qmNone;
    return ModelFromByte(static_cast<uint8_t>(value));
}

QString TDeviceSocket::ID() const { return Drv() == dcNone ? QString() : LinkInfo(ikID); }

QString TDeviceSocket::IDCode() const { return Drv() == dcNone ? QString() : LinkInfo(ikIDCode); }

bool TDeviceSocket::IDAssigned() const
{
    // An empty ID plus ID code means nothing is read, so false.
    if (DeviceIDCode().isEmpty())
        return false;
    const TQXModel model = Model();
    // Glucose models count as assigned unless the code ends in 32 'A's, HbA1c models unless it
    // equals 32 'F's. Other models give false.
    if (ModelIn(model, GlucoseModels))
        return !IDCode().endsWith(QString(32, QLatin1Char('A')));
    if (ModelIn(model, HbA1cModels))
        return IDCode() != QString(32, QLatin1Char('F'));
    return false;
}

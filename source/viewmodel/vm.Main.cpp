/*
 * Drives the meter link. Each socket callback goes to a handler here, and a step sequence picks
 * the scenario each transaction runs: device info, readings, ID write or date write. Each
 * transaction's end becomes stored readings, router announcements or failure texts. Finished
 * downloads are handed on through Deliver, which queues them while a modal dialog is open;
 * DeliverPending later releases them in order. A download is tracked from its total progress
 * report, so a device change that takes its link away is reported as a broken download.
 */
#include "viewmodel/vm.Main.h"

#include "device/mDevice.InfoKeys.h"
#include "device/mDeviceSocket.h"
#include "framework/mLog.CodeSite.h"
#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "model/_svc.i18n.h"
#include "platform/mUtils.Desktop.h"

#include <QSettings>

namespace {

// Translates through the localizer when the i18n service exists; otherwise the English text comes
// back unchanged.
QString Tr(const QString& AText)
{
    return i18n ? i18n->Localizer().Translate(AText) : AText;
}

// The template is translated first and only then filled with AArg, so each translation must keep
// the placeholder.
QString Filled(const char* ATemplate, const QString& AArg)
{
    return Exception::Filled(Tr(QString::fromUtf8(ATemplate)), {AArg});
}

// The three chipsets that are opened here before the meter is announced; any other driver is
// announced as the socket reports it.
bool IsLink(TDvcChipset ADrv)
{
    return ADrv == dcCP210x || ADrv == dcFelica || ADrv == dcSIC4310;
}

}   // namespace

// Keeps the packet list both through the base adapter and in FPackets, together with the device
// info it was given.
TGlucoseDownloadAdater::TGlucoseDownloadAdater(IMeasurementListPtr APackets, const TStringList& ADeviceInfo)
    : TGlucosePacketAdater(APackets), FPackets(std::move(APackets)), FDeviceInfo(ADeviceInfo)
{
}

// Starts from the default sequence and routes every socket event to a handler on this object.
// FindDevices comes after all of them, so any event it raises already finds its handler.
TvmMain::TvmMain() : Tvm(THook::LangChange)
{
    FSequence.Init(THcpSequenceHelper::DefaultSequence());

    TDeviceSocket& socket = Socket();
    socket.SetOnDeviceChange([this] { OnSocketDeviceChange(); });
    socket.SetOnBeginTrans([this] { OnSocketBeginTrans(); });
    socket.SetOnSendingID([this] { OnSocketSendingID(); });
    socket.SetOnScenarioReq([this](TPacketScenario& s) { OnSocketScenarioReq(s); });
    socket.SetOnEndTrans([this](TPacketScenario s, bool ok, const QByteArray& b) { OnSocketEndTrans(s, ok, b); });
    socket.SetOnMeasureProgress([this](bool total, qint64 value) { OnSocketMeasureProgress(total, value); });
    socket.SetOnConvertProgress([this](TSender sender, bool total, qint64 value) { OnSocketConvertProgress(sender, total, value); });
    socket.SetOnError([this](TSender sender, int code, const QString& msg) { OnSocketError(sender, code, msg); });
    socket.SetOnLog([this](TSender sender, const QString& value) { OnSocketLog(sender, value); });
    // The NFC link asks these two on its worker thread: they read only the socket's device
    // information and the clock.
    socket.SetOnDeviceIDReq([&socket](QString& id, QString& idCode) {
        // Builds a GUID-kind ID for the socket's current model; the lambda captures only the
        // socket.
        TDeviceIDGenerator::Get(digkGUID, socket.Model(), id, idCode);
    });
    // Answers the meter's time request with the computer's current clock.
    socket.SetOnDateTimeReq([](TDateTime& value) { value = Now(); });
    socket.FindDevices();

    // Either source of readings, device or stored person, reaches the form through the same
    // handler.
    FSubscriptions.On({enGlucoseFromDevice, enGlucoseFromUser}, MakeProc([this] {
                          if (FOnGlucoseLoaed)
                              FOnGlucoseLoaed();
                      }));
    // A person picked from the list loads that person's stored readings.
    FSubscriptions.On(enUserSelect, [this](qint64 AUserID) { GlucoseFromUser(AUserID); });
    FSubscriptions.On(enUserListFormOpen, [this] {
        if (FOnPlaceUserList)
            FOnPlaceUserList();
    });
    // When the ID writing dialog closes, the steps are rebuilt for the driver now connected.
    FSubscriptions.On(enDeviceWriteIDDlgClose, [this] { SequenceInit(); });
}

// Queued deliveries capture this object, so they are dropped first. Every socket callback is then
// cleared, but only while the socket service is still registered, so no later socket event calls
// into this destroyed object.
TvmMain::~TvmMain()
{
    FPending.clear();
    if (ServiceList && ServiceList->Contains(TGenericClassList::KeyOf<TDeviceSocket>())) {
        TDeviceSocket& socket = Socket();
        socket.SetOnDeviceChange(nullptr);
        socket.SetOnBeginTrans(nullptr);
        socket.SetOnSendingID(nullptr);
        socket.SetOnScenarioReq(nullptr);
        socket.SetOnEndTrans(nullptr);
        socket.SetOnMeasureProgress(nullptr);
        socket.SetOnConvertProgress(nullptr);
        socket.SetOnError(nullptr);
        socket.SetOnLog(nullptr);
        socket.SetOnDeviceIDReq(nullptr);
        socket.SetOnDateTimeReq(nullptr);
    }
}

// Assumes the socket service is registered; only the destructor checks for it.
TDeviceSocket& TvmMain::Socket() const { return *ServiceList->Get<TDeviceSocket>(); }

// True when the socket's device info names an NFC tag kind other than none.
bool TvmMain::KnownTag() const { return NFCTagFromStr(InfoOf(Socket().Info(), ikNFCTag)) != ntNone; }

// Does nothing once the sequence is at its end.
void TvmMain::Advance()
{
    if (!FSequence.Eof())
        FSequence.Next();
}

// Marks the login as passed, which lets later device changes connect, then connects now; a failed
// link open reaches the caller.
void TvmMain::DeviceFind()
{
    FLoginAccepted = true;
    DeviceConnect();
}

void TvmMain::OpenPreferencesDlg() { MsgRouter->Notify(enPreferencesDlgOpen); }

void TvmMain::OpenAboutDlg() { MsgRouter->Notify(id_open_about_dlg); }

// Points the sequence at the date write before the dialog opens, so the next transaction writes
// the date.
void TvmMain::OpenDateSyncDlg()
{
    FSequence.SetPosBy(THcpSequence::hsWriteDate);
    MsgRouter->Excute(enDeviceWriteDateDlgOpen);
}

// Read from the application settings; the built-in address is used when the key is absent.
QString TvmMain::HomepageAddress()
{
    return QSettings().value(QStringLiteral("Maker/HomePage"), QStringLiteral("https://www.veltrana.com/")).toString();
}

QString TvmMain::VideoAddress()
{
    return QSettings().value(QStringLiteral("Maker/VideoPage"), QStringLiteral("https://www.youtube.com/@veltrana")).toString();
}

void TvmMain::OpenKVBHomepage() { ShellOpen(HomepageAddress()); }

void TvmMain::OpenKVBYoutube() { ShellOpen(VideoAddress()); }

// A plain comparison with the stored password.
bool TvmMain::Login(const QString& APass) const { return APass == DB->Option().GetPassword(); }

bool TvmMain::PasswordExists() const { return DB->Option().PasswordUse() == 1; }

bool TvmMain::YoutubeCanConnect() const { return DB->Option().Language() != 2; }

void TvmMain::OnDeviceChangeExcute()
{
    if (FOnDeviceChange)
        FOnDeviceChange();
}

// Rebuilds the steps for the connected driver. The cable reads readings, then writes the ID and
// the date. An NFC link reads device info and then readings, and starts on the info step when a
// tag is already known. Any other driver leaves the sequence as it was.
void TvmMain::SequenceInit()
{
    switch (Socket().Drv()) {
    case dcCP210x:
        FSequence.Init({THcpSequence::hsNone, THcpSequence::hsReadMeasure, THcpSequence::hsWriteID, THcpSequence::hsWriteDate});
        break;
    case dcFelica:
    case dcSIC4310:
        // A new NFC sequence starts the failed-read count afresh.
        FMeasureFailures = 0;
        FSequence.Init({THcpSequence::hsNone, THcpSequence::hsReadDvcInfo, THcpSequence::hsReadMeasure});
        if (KnownTag())
            FSequence.SetPosBy(THcpSequence::hsReadDvcInfo);
        break;
    default:
        break;
    }
}

void TvmMain::DeviceConnect()
{
    TDeviceSocket& socket = Socket();
    const bool link = IsLink(socket.Drv());
    if (link) {
        // Connected before it is announced: a link that does not open shows no cable bar and
        // leaves no step of an earlier meter behind.
        try {
            socket.Init(false);
        } catch (...) {
            // On a failed open, the default sequence is restored and the cable flag is cleared.
            // The change is announced as no cable, and the port failures are told before the
            // exception goes on.
            FSequence.Init(THcpSequenceHelper::DefaultSequence());
            FCP210xConnected = false;
            OnDeviceChangeExcute();
            MsgRouter->Notify(enDeviceChange, false);
            TellPortFailures();
            // Rethrown: DeviceFind passes it to its caller, while OnSocketDeviceChange logs it.
            throw;
        }
    }
    // Read after connecting: a reader that cannot be used leaves the cable to serve.
    const TDvcChipset drv = socket.Drv();
    FCP210xConnected = drv == dcCP210x;
    OnDeviceChangeExcute();
    MsgRouter->Notify(enDeviceChange, drv == dcCP210x);
    if (link) {
        // Only links rebuild the sequence here; for other drivers the earlier steps stay.
        SequenceInit();
        TellPortFailures();
    }
}

// Each failure is logged and shown once per pair of chipset kind and plug. FToldPorts is not
// cleared here, so a pair already told stays silent on later connects too.
void TvmMain::TellPortFailures()
{
    for (const TPortFailure& failure : Socket().PortFailures()) {
        const std::pair<int, int> plug {int(failure.Kind), failure.Plug};
        // insert reports false for a pair already in the set.
        if (!FToldPorts.insert(plug).second)
            continue;
        const QString text = PortFailureText(failure), advice = PortFailureAdvice(failure);
        Log->Error(QStringLiteral("%s %s"), {text, advice});
        if (FOnFailure)
            FOnFailure(text, advice);
    }
}

// The text depends on the reason and on whether the port is the cable's. A busy NFC port and any
// other reason fall through to the generic cannot-be-opened text.
QString TvmMain::PortFailureText(const TPortFailure& AFailure)
{
    const bool cable = AFailure.Kind == dcCP210x;
    switch (AFailure.Reason) {
    case TPortFailureReason::pfrPermission:
        return cable
            ? Filled("The meter cable's port %1 cannot be opened: you are not allowed to use it.", AFailure.Port)
            : Filled("The NFC reader's port %1 cannot be opened: you are not allowed to use it.", AFailure.Port);
    case TPortFailureReason::pfrBusy:
        if (cable)
            return Filled("The meter cable's port %1 is busy: another program, such as a terminal program or "
                          "ModemManager, is using it.",
                AFailure.Port);
        break;
    case TPortFailureReason::pfrOther: break;
    }
    return cable ? Filled("The meter cable's port %1 cannot be opened.", AFailure.Port)
                 : Filled("The NFC reader's port %1 cannot be opened.", AFailure.Port);
}

// Without a group name, a permission failure points to the administrator; with one, the usermod
// command is appended untranslated. A busy NFC port and any other reason give the failure's own
// detail.
QString TvmMain::PortFailureAdvice(const TPortFailure& AFailure)
{
    switch (AFailure.Reason) {
    case TPortFailureReason::pfrPermission:
        if (AFailure.Group.isEmpty())
            return Tr(
                QStringLiteral("Ask the administrator of this computer to let you use it, then plug it in again."));
        // The command stays as the shell takes it, in every language.
        return Filled("Only members of the group %1 may use it. Add yourself to that group with this command, then "
                      "log out and log in again:",
                   AFailure.Group) +
            QStringLiteral("\n\nsudo usermod -aG %1 \"$USER\"").arg(AFailure.Group);
    case TPortFailureReason::pfrBusy:
        if (AFailure.Kind == dcCP210x)
            return Tr(QStringLiteral("Close that program, then plug the cable in again."));
        break;
    case TPortFailureReason::pfrOther: break;
    }
    return AFailure.Detail;
}

// Runs on each device change. While a download is marked as running, it compares the link saved at
// the download's start with the socket's current link. A missing or different link means the
// download's end never comes, so the sequence restarts and the loss is reported.
void TvmMain::DownloadLostCheck()
{
    if (!FDownloading)
        return;
    // The saved link is weak, so a link destroyed with its device locks to null here.
    const ISocketPtr link = FDownloadLink.lock();
    if (link && link == Socket().Socket())
        return;
    // The link that was receiving the readings is gone with its device: its end never comes.
    FSequence.SetPosByIdx(0);
    DownloadStopped();
    const QString text = Tr(DownloadBrokenText()), reason = Tr(ReadingsNotSavedText());
    Log->Error(QStringLiteral("%s %s"), {text, reason});
    if (FOnFailure)
        FOnFailure(text, reason);
}

// Clears the running flag and the saved link, then tells the views that the download stopped.
void TvmMain::DownloadStopped()
{
    FDownloading = false;
    FDownloadLink.reset();
    MsgRouter->Notify(enDeviceDownloadStopped);
}

void TvmMain::OnSocketDeviceChange()
{
    Log->Msg(QStringLiteral("OnSocketDeviceChange"));
    // Checked before the login test, so a lost download is reported even behind the password
    // prompt.
    DownloadLostCheck();
    // Behind the password prompt no meter is served; DeviceFind looks for them after the login.
    if (!FLoginAccepted)
        return;
    // Raised from the device notification itself: a link that cannot be opened (a port without
    // access rights, say) is logged here instead of ending the program; the next change retries.
    try {
        DeviceConnect();
    } catch (const std::exception& e) {
        Log->Error(QStringLiteral("OnSocketDeviceChange: %s"), {QString::fromUtf8(e.what())});
    }
}

// Sets up the steps for the transaction that is starting. The cable moves one step on. An NFC
// reader without a known tag reads only device info.
void TvmMain::OnSocketBeginTrans()
{
    if (Socket().Drv() == dcCP210x) {
        Advance();
    } else if (!KnownTag()) {
        FMeasureFailures = 0;   // the tag has left: its next contact reads it whole
        FSequence.Init({THcpSequence::hsNone, THcpSequence::hsReadDvcInfo});
    } else {
        // After a failed read the same meter's device information is not taken again, so the
        // read step is kept in the list: the device information still comes first, and tells
        // whether another meter has taken its place.
        if (FMeasureFailures > 0)
            FSequence.Init({THcpSequence::hsNone, THcpSequence::hsReadDvcInfo, THcpSequence::hsReadMeasure});
        else
            FSequence.Init({THcpSequence::hsNone, THcpSequence::hsReadDvcInfo});
        FSequence.SetPosBy(THcpSequence::hsReadDvcInfo);
    }
    Log->Msg(QStringLiteral("OnBeginTrans, Sequence: %s"), {THcpSequenceHelper::ToString(FSequence.Current())});
}

// Appends a readings step when the socket is about to send the ID; with a known tag the sequence
// jumps straight to it.
void TvmMain::OnSocketSendingID()
{
    FSequence.Add(THcpSequence::hsReadMeasure);
    if (KnownTag())
        FSequence.SetPosBy(THcpSequence::hsReadMeasure);
}

// The socket fills its next scenario through this callback, mapped from the current step.
void TvmMain::OnSocketScenarioReq(TPacketScenario& AScenario)
{
    switch (FSequence.Current()) {
    case THcpSequence::hsReadDvcInfo: AScenario = psReadDvcInfo; break;
    case THcpSequence::hsReadMeasure: AScenario = psReadMeasurements; break;
    case THcpSequence::hsWriteID: AScenario = psWriteID; break;
    case THcpSequence::hsWriteDate: AScenario = psWriteDate; break;
    case THcpSequence::hsNone: AScenario = psNone; break;
    }
    Log->Msg(QStringLiteral("OnScenarioReq.Current.%s"), {THcpSequenceHelper::ToString(FSequence.Current())});
}

// The download flag and link are cleared before processing. The end of any transaction, failed or
// not, thus stops the download tracking, and DownloadLostCheck stays quiet afterwards.
void TvmMain::OnSocketEndTrans(TPacketScenario AScenario, bool AOk, const QByteArray& ABytes)
{
    Log->Msg(AOk, QStringLiteral("OnEndTrans.%s, FSequence: %s"),
             {ScenarioToStr(AScenario), THcpSequenceHelper::ToString(FSequence.Current())});
    FDownloading = false;
    FDownloadLink.reset();
    try {
        EndTransProcess(AScenario, AOk, ABytes);
    } catch (const std::exception& e) {
        // A handler of an announcement failed: the next transaction starts from the beginning
        // instead of repeating the step that has been done.
        FSequence.SetPosByIdx(0);
        Failure(TransactionNotFinishedText(), e);
    }
}

// Returned untranslated; DownloadLostCheck passes these texts through Tr before showing them.
QString TvmMain::ReadingsNotSavedText()
{
    return QStringLiteral("The readings of the meter were not saved. Nothing was changed; the meter is read in full at its next download.");
}

QString TvmMain::ReadingsNotShownText()
{
    return QStringLiteral("The readings of the meter were saved but cannot be shown.");
}

QString TvmMain::TransactionNotFinishedText()
{
    return QStringLiteral("The meter transaction could not be finished.");
}

QString TvmMain::DownloadBrokenText()
{
    return QStringLiteral("The meter was disconnected before the download ended.");
}

QString TvmMain::ReadingsNotReadText()
{
    return QStringLiteral("The readings could not be read from the meter. Nothing was saved; take the meter away from the reader and hold it to the reader again.");
}

// Logs the text with the exception's message and hands both to the failure handler, if one is set.
void TvmMain::Failure(const QString& AText, const std::exception& AError)
{
    const QString reason = QString::fromUtf8(AError.what());
    Log->Error(QStringLiteral("%s %s"), {AText, reason});
    if (FOnFailure)
        FOnFailure(AText, reason);
}

// A report with ATotal set marks the download as running and remembers the link it runs on, for
// DownloadLostCheck.
void TvmMain::OnSocketMeasureProgress(bool ATotal, qint64 AValue)
{
    if (ATotal) {
        FDownloading = true;
        FDownloadLink = Socket().Socket();
    }
    // FProgress is shared by both progress messages; each send carries the latest flag and value.
    FProgress.Total = ATotal;
    FProgress.Value = AValue;
    MsgRouter->Notify(enDeviceDownloadMeasure, FProgress);
}

void TvmMain::OnSocketConvertProgress(TSender, bool ATotal, qint64 AValue)
{
    FProgress.Total = ATotal;
    FProgress.Value = AValue;
    MsgRouter->Notify(enDeviceDataConvert, FProgress);
}

void TvmMain::OnSocketError(TSender, int AErCode, const QString& AErMsg)
{
    Log->Msg(QStringLiteral("OnSocketError[%d]: %s"), {AErCode, AErMsg});
}

void TvmMain::OnSocketLog(TSender, const QString& AValue)
{
    Log->Msg(QStringLiteral("OnSocketLog: %s"), {AValue});
}

// Only NFC readers count failed reads. Below MeasureTries a failure is only logged, so the next
// contact reads again; reaching it resets the count and reports once. If MeasureTries is 3,
// failures 1 and 2 log "2 of 3" and "3 of 3", and the third reports.
void TvmMain::MeasureFailed()
{
    const TDvcChipset drv = Socket().Drv();
    if (drv != dcFelica && drv != dcSIC4310)
        return;
    if (++FMeasureFailures < MeasureTries) {
        Log->Msg(QStringLiteral("EndTransProcess.%s: read again (%d of %d)"),
                 {ScenarioToStr(psReadMeasurements), FMeasureFailures + 1, MeasureTries});
        return;
    }
    // The meter stays on the reader without being read again; only a new contact reads it.
    FMeasureFailures = 0;
    Log->Error(QStringLiteral("%s (%d reads failed)"), {ReadingsNotReadText(), MeasureTries});
    if (FOnFailure)
        FOnFailure(ReadingsNotReadText(), QString());
}

// A failed transaction restarts the sequence; a failed readings read also ends the download and
// counts toward the retries.
void TvmMain::EndTransProcess(TPacketScenario AScenario, bool AOk, const QByteArray&)
{
    if (!AOk) {
        FSequence.SetPosByIdx(0);
        if (AScenario == psReadMeasurements) {
            DownloadStopped();
            MeasureFailed();
        }
        return;
    }
    switch (AScenario) {
    case psNone:
    case psRead:
    case psWrite:
        FSequence.SetPosBy(THcpSequence::hsNone);
        break;
    case psReadDvcInfo: {
        const TStringList info = Socket().Info();
        if (InfoOf(info, ikCnt) == 0) {
            FSequence.SetPosBy(THcpSequence::hsNone);
        } else {
            const TDvcChipset drv = Socket().Drv();
            // An NFC meter whose clock is more than 61 seconds from now gets a date write appended
            // after the current steps.
            if ((drv == dcFelica || drv == dcSIC4310) && SecondsBetween(Now(), InfoOf(info, ikDate)) > 61)
                FSequence.Add(THcpSequence::hsWriteDate);
        }
        Advance();
        break;
    }
    case psReadMeasurements:
        // A successful read clears the failed-read count.
        FMeasureFailures = 0;
        MeasurementsProcess();
        break;
    case psWriteID:
        // The position moves before the announcements, whose handlers may fail.
        if (FSequence.Exists(THcpSequence::hsWriteDate))
            FSequence.SetPosBy(THcpSequence::hsWriteDate);
        else
            FSequence.SetPosBy(THcpSequence::hsNone);
        // Only the cable announces the written ID and shows the last download's readings again
        // under it.
        if (Socket().Drv() == dcCP210x) {
            MsgRouter->Notify(enDeviceWriteID);
            // The readings of the last download, under the ID just written.
            Deliver([this, packets = Socket().Packets(), info = DeviceInfoSnapshot()] { LoadGlucosesAndNotify(packets, info); });
        }
        break;
    case psWriteDate:
        FSequence.SetPosBy(THcpSequence::hsNone);
        MsgRouter->Notify(enDeviceWriteDate);
        break;
    case psReadDvcPreference:
    case psWriteDvcPreference:
        break;
    }
}

// For a meter without an ID, a cable meter of a non-NFC model opens the ID dialog, while any other
// meter moves to the none step. With an ID, the store and display run through Deliver.
void TvmMain::MeasurementsProcess()
{
    TDeviceSocket& socket = Socket();
    if (!socket.IDAssigned()) {
        // Stay on the read step for a meter without an ID: its next transaction writes the new one.
        if (socket.Drv() == dcCP210x && !ModelIn(socket.Model(), NfcModels))
            MsgRouter->Notify(enDeviceWriteIDDlgOpen);
        else
            FSequence.SetPosBy(THcpSequence::hsNone);
        return;
    }
    FSequence.SetPosBy(THcpSequence::hsNone);
    // What the download was, taken now: the link may serve another meter before it is handed on.
    Deliver([this, idCode = socket.DeviceIDCode(), packets = socket.Packets(), info = DeviceInfoSnapshot()] {
        // The outcome is recorded inside the store's try, and the display runs outside it. A
        // display failure then reports readings saved but not shown, rather than not saved.
        enum class TShow { Nothing, User, Unassigned } show = TShow::Nothing;
        qint64 userID = 0;
        try {
            std::unique_ptr<TDevice> device;
            // A known device with an owner is shown under that person only when the sync returns
            // true. A device without an owner, or an unknown one, shows the download unassigned.
            if (DB->DeviceExists(idCode, device)) {
                userID = device->UserID();
                if (DB->DeviceUserExists(device.get())) {
                    if (packets && DB->DevicePacketSync(*device, *packets))
                        show = TShow::User;
                } else {
                    show = TShow::Unassigned;
                }
            } else {
                show = TShow::Unassigned;
            }
        } catch (const std::exception& e) {
            // Nothing was stored (the store rolls back) and the device keeps its last values, so
            // the next download reads the meter whole.
            Log->Error(QStringLiteral("EndTransProcess.%s: %s"), {ScenarioToStr(psReadMeasurements), QString::fromUtf8(e.what())});
            Failure(ReadingsNotSavedText(), e);
            return;
        }
        switch (show) {
        case TShow::User:
            try {
                GlucoseFromUser(userID);
            } catch (const std::exception& e) {
                Failure(ReadingsNotShownText(), e);
            }
            break;
        case TShow::Unassigned: LoadGlucosesAndNotify(packets, info); break;
        case TShow::Nothing: break;
        }
    });
}

// Copies only the type, model, ID and ID code entries, the ones handed to the download adapter.
TStringList TvmMain::DeviceInfoSnapshot() const
{
    const TStringList info = Socket().Info();
    TStringList kept;
    CopyInfo(info, kept, ikType);
    CopyInfo(info, kept, ikModel);
    CopyInfo(info, kept, ikID);
    CopyInfo(info, kept, ikIDCode);
    return kept;
}

// False when no handler is set.
bool TvmMain::ModalActive() const { return FOnModalActive && FOnModalActive(); }

// Work runs at once only when nothing is queued and no modal dialog is open. Otherwise it queues
// behind the earlier work, so deliveries keep their order.
void TvmMain::Deliver(std::function<void()> AWork)
{
    if (FPending.empty() && !ModalActive()) {
        AWork();
        return;
    }
    FPending.push_back(std::move(AWork));
    Log->Msg(QStringLiteral("Download kept until the modal dialog has closed (%d)"), {static_cast<int>(FPending.size())});
}

// Runs queued work in arrival order until the queue is empty or a modal dialog opens again. A
// failing item is reported, and the rest still run.
void TvmMain::DeliverPending()
{
    while (!FPending.empty() && !ModalActive()) {
        // Taken off the queue before it runs, so an item that throws is not run again.
        const std::function<void()> work = std::move(FPending.front());
        FPending.pop_front();
        try {
            work();
        } catch (const std::exception& e) {
            Failure(TransactionNotFinishedText(), e);
        }
    }
}

// The person is announced first, so the glucose view models have loaded that person when the
// stored list arrives; the timeline is drawn last.
void TvmMain::GlucoseFromUser(qint64 AUserID)
{
    MsgRouter->Notify(enUserAssigned, AUserID);
    FGlucoses = std::make_shared<TGlucoseDbAdater>(AUserID);
    MsgRouter->Notify(enGlucoseFromUser, FGlucoses);
    MsgRouter->Notify(enGlucoseTimeLineDraw);
}

// Wraps the packets and the info snapshot in a download adapter, announces it, then has the
// timeline drawn.
void TvmMain::LoadGlucosesAndNotify(IMeasurementListPtr APackets, const TStringList& ADeviceInfo)
{
    FGlucoses = std::make_shared<TGlucoseDownloadAdater>(std::move(APackets), ADeviceInfo);
    MsgRouter->Notify(enGlucoseFromDevice, FGlucoses);
    MsgRouter->Notify(enGlucoseTimeLineDraw);
}

void vmMainInitialize() { VMList->Add(std::make_unique<TvmMain>()); }

void vmMainFinalize()
{
    if (VMList)
        VMList->Remove<TvmMain>();
}

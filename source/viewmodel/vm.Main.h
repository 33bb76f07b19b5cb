#pragma once

#include "device/mDevice.Port.h"
#include "device/mSocket.Common.h"
#include "device/mSocket.ISocket.h"
#include "device/mTypes.h"
#include "framework/mMsgRouter.h"
#include "framework/mRepeator.h"
#include "model/m.Measurements.Glucose.Adapter.h"
#include "model/m.hcpSequence.h"
#include "viewmodel/vm.Common.h"

#include <QByteArray>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <utility>

class TDeviceSocket;

// The readings of one download together with the meter they came from (ikType, ikModel, ikID,
// ikIDCode), both as they were when the download ended: whoever assigns them to a person later
// never reads the link's present state, which another meter may have changed since.
class TGlucoseDownloadAdater : public TGlucosePacketAdater
{
public:
    TGlucoseDownloadAdater(IMeasurementListPtr APackets, const TStringList& ADeviceInfo);
    IMeasurementListPtr Packets() const { return FPackets; }
    const TStringList& DeviceInfo() const { return FDeviceInfo; }

private:
    IMeasurementListPtr FPackets;
    TStringList FDeviceInfo;
};

// The main window's view model and the controller of every meter transaction: it keeps the step
// list, answers the link's questions (next scenario, new ID, date), decides after each transaction
// what to store and what to show, and broadcasts the results on the router.
class TvmMain : public Tvm
{
public:
    TvmMain();
    ~TvmMain() override;

    // Connects to an attached meter link. Until it has run (the login accepted), device changes
    // are ignored: no meter is served behind the password prompt.
    void DeviceFind();
    void OpenPreferencesDlg();
    void OpenAboutDlg();
    void OpenDateSyncDlg();
    void OpenKVBHomepage();
    void OpenKVBYoutube();
    bool Login(const QString& APass) const;

    bool PasswordExists() const;
    bool YoutubeCanConnect() const;
    bool CP210xConnected() const { return FCP210xConnected; }
    void SetCP210xConnected(bool AValue) { FCP210xConnected = AValue; }

    std::function<void()> OnDeviceChange() const { return FOnDeviceChange; }
    void SetOnDeviceChange(std::function<void()> AValue) { FOnDeviceChange = std::move(AValue); }
    std::function<void()> OnGlucoseLoaed() const { return FOnGlucoseLoaed; }
    void SetOnGlucoseLoaed(std::function<void()> AValue) { FOnGlucoseLoaed = std::move(AValue); }
    std::function<void()> OnPlaceUserList() const { return FOnPlaceUserList; }
    void SetOnPlaceUserList(std::function<void()> AValue) { FOnPlaceUserList = std::move(AValue); }
    // Set by the main window: a failure the person must know of, as a sentence (in English, for
    // the window to translate; one filled in with names, such as a port, comes translated) and
    // the reason or what to do. Called after the step list is back at its start.
    using TFailureProc = std::function<void(const QString& AText, const QString& AReason)>;
    TFailureProc OnFailure() const { return FOnFailure; }
    void SetOnFailure(TFailureProc AValue) { FOnFailure = std::move(AValue); }

    // Set by the main window: whether a modal dialog is open. While one is, a finished download is
    // kept, and stored and shown once the dialog has closed: a dialog must not find the person it
    // edits replaced or freed under it.
    std::function<bool()> OnModalActive() const { return FOnModalActive; }
    void SetOnModalActive(std::function<bool()> AValue) { FOnModalActive = std::move(AValue); }
    // Downloads kept for later; handed on in the order they ended.
    int PendingDownloads() const { return static_cast<int>(FPending.size()); }
    // Hands on the kept downloads unless a modal dialog is still open. The main window calls it
    // each time it is no longer blocked by one.
    void DeliverPending();

    // The sentences handed to OnFailure.
    static QString ReadingsNotSavedText();
    static QString ReadingsNotShownText();
    static QString TransactionNotFinishedText();
    static QString ReadingsNotReadText();
    static QString DownloadBrokenText();
    // A port that did not open, in the interface language: what is wrong (naming the port), and
    // what to do (the group and the command that adds the person to it, or the program to close).
    static QString PortFailureText(const TPortFailure& AFailure);
    static QString PortFailureAdvice(const TPortFailure& AFailure);

    // Reads of the readings tried while the tag stays on the reader before the person is told.
    static constexpr int MeasureTries = 3;

    // The current step, for the windows and for tests.
    THcpSequence Sequence() const { return FSequence.Current(); }

    // The maker's pages; settings ("Maker/HomePage", "Maker/VideoPage") with built-in defaults.
    static QString HomepageAddress();
    static QString VideoAddress();

private:
    TDeviceSocket& Socket() const;
    bool KnownTag() const;
    void Advance();

    void DeviceConnect();
    void SequenceInit();
    void EndTransProcess(TPacketScenario AScenario, bool AOk, const QByteArray& ABytes);
    void MeasurementsProcess();
    void GlucoseFromUser(qint64 AUserID);
    void LoadGlucosesAndNotify(IMeasurementListPtr APackets, const TStringList& ADeviceInfo);
    TStringList DeviceInfoSnapshot() const;
    bool ModalActive() const;
    // Runs AWork now, or keeps it until no modal dialog is open.
    void Deliver(std::function<void()> AWork);
    void OnDeviceChangeExcute();
    void Failure(const QString& AText, const std::exception& AError);
    void MeasureFailed();
    // Tells each port the last connect could not open, once for each plugging-in of its device.
    void TellPortFailures();
    // A download whose link went away (its device pulled out) is told, and the steps start again.
    void DownloadLostCheck();
    void DownloadStopped();

    void OnSocketDeviceChange();
    void OnSocketBeginTrans();
    void OnSocketSendingID();
    void OnSocketScenarioReq(TPacketScenario& AScenario);
    void OnSocketEndTrans(TPacketScenario AScenario, bool AOk, const QByteArray& ABytes);
    void OnSocketMeasureProgress(bool ATotal, qint64 AValue);
    void OnSocketConvertProgress(TSender ASender, bool ATotal, qint64 AValue);
    void OnSocketError(TSender ASender, int AErCode, const QString& AErMsg);
    void OnSocketLog(TSender ASender, const QString& AValue);

    TSimpleRepeator<THcpSequence> FSequence;
    IGlucoseAdaterPtr FGlucoses;
    TProgressInfo FProgress{};
    bool FCP210xConnected = false;
    std::function<void()> FOnDeviceChange;
    std::function<void()> FOnGlucoseLoaed;
    std::function<void()> FOnPlaceUserList;
    TFailureProc FOnFailure;
    std::function<bool()> FOnModalActive;
    std::deque<std::function<void()>> FPending;
    bool FLoginAccepted = false;
    // Failed reads of the readings since the tag came into the field.
    int FMeasureFailures = 0;
    // The ports told of: (device kind, plugging-in).
    std::set<std::pair<int, int>> FToldPorts;
    // The link of the download under way (its readings announced, its end not yet come).
    std::weak_ptr<ISocket> FDownloadLink;
    bool FDownloading = false;
};

// Unit vm.Main: creates TvmMain and registers it; removes (frees) it at the end.
void vmMainInitialize();
void vmMainFinalize();

#pragma once

#include "device/mSocket.Common.h"
#include "device/mTypes.h"
#include "framework/mMsgRouter.h"
#include "model/m.Measurements.Glucose.Adapter.h"
#include "model/m.hcpSequence.h"
#include "framework/mRepeator.h"
#include "viewmodel/vm.Common.h"

#include <QByteArray>
#include <QString>

#include <functional>

class TDeviceSocket;

// The main window's view model and the controller of every meter transaction: it keeps the step
// list, answers the link's questions (next scenario, new ID, date), decides after each transaction
// what to store and what to show, and broadcasts the results on the router.
class TvmMain : public Tvm
{
public:
    TvmMain();
    ~TvmMain() override;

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
    void SetCP210xConnected(bool value) { FCP210xConnected = value; }

    std::function<void()> OnDeviceChange() const { return FOnDeviceChange; }
    void SetOnDeviceChange(std::function<void()> value) { FOnDeviceChange = std::move(value); }
    std::function<void()> OnGlucoseLoaed() const { return FOnGlucoseLoaed; }
    void SetOnGlucoseLoaed(std::function<void()> value) { FOnGlucoseLoaed = std::move(value); }
    std::function<void()> OnPlaceUserList() const { return FOnPlaceUserList; }
    void SetOnPlaceUserList(std::function<void()> value) { FOnPlaceUserList = std::move(value); }
    // Set by the main window: a failure the person must know of, as a sentence (in English, for
    // the window to translate) and the reason. Called after the step list is back at its start.
    using TFailureProc = std::function<void(const QString& AText, const QString& AReason)>;
    TFailureProc OnFailure() const { return FOnFailure; }
    void SetOnFailure(TFailureProc value) { FOnFailure = std::move(value); }

    // The sentences handed to OnFailure.
    static QString ReadingsNotSavedText();
    static QString ReadingsNotShownText();
    static QString TransactionNotFinishedText();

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
    void GlucoseFromUser(int AUserID);
    void LoadGlucosesAndNotify();
    void OnDeviceChangeExcute();
    void Failure(const QString& AText, const std::exception& AError);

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

    TMsgProc FGlucoseLoadedHandler;
    TMsgProc FUserSelectHandler;
    TMsgProc FUserListFormOpenHandler;
    TMsgProc FWriteIDDlgCloseHandler;
};

// Unit vm.Main: creates TvmMain and registers it; removes (frees) it at the end.
void vmMainInitialize();
void vmMainFinalize();

#include "viewmodel/vm.User.Glucose.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "model/m.Export.h"
#include "model/m.Measurements.Glucose.Adapter.h"
#include "model/m.db.h"
#include "viewmodel/vm.Glucose.Analyser.h"
#include "viewmodel/vm.Main.h"

#include <memory>


TvmUserGlucose::TvmUserGlucose() : TvmUser(TNoHook{})
{
    FSubscriptions.On(enUserAssigned, [this](qint64 AUserID) { UserAssigned(AUserID); });
    FSubscriptions.On(enGlucoseFromDevice, [this](const IGlucoseAdaterPtr& AGlucoses) { GlucoseFromDevice(AGlucoses); });
    FSubscriptions.On(enPreferencesChanged, [this] { OnUserAssignedExcute(); });
    FSubscriptions.On(enChartLayoutChanged, [this] {
        if (FOnChartLayoutChanged)
            FOnChartLayoutChanged(Layout());
    });
}

TvmUserGlucose::~TvmUserGlucose() { UserDestroy(); }

TChartLayout TvmUserGlucose::Layout() const { return ServiceList->Get<TPreferenceChart>()->Layout(); }

bool TvmUserGlucose::CanAssign() const
{
    return !UserAssgiend() && FPackets && !TDevice(FDeviceInfo, 0).DeviceIDCode().isEmpty();
}

void TvmUserGlucose::UserDestroy() { UserDestory(); }

void TvmUserGlucose::UserAssigned(qint64 AUserID)
{
    UserDestroy();
    DownloadForget();
    FUser = TDB::Get<TUser>(AUserID, false);
    OnUserAssignedExcute();
}

void TvmUserGlucose::GlucoseFromDevice(const IGlucoseAdaterPtr& AGlucoses)
{
    UserDestroy();
    DownloadForget();
    // Only a download carries its meter; anything else leaves nothing to assign.
    if (const auto download = std::dynamic_pointer_cast<TGlucoseDownloadAdater>(AGlucoses)) {
        FPackets = download->Packets();
        FDeviceInfo = download->DeviceInfo();
    }
    OnUserAssignedExcute();
}

void TvmUserGlucose::DownloadForget()
{
    FPackets.reset();
    FDeviceInfo = TStringList();
}

bool TvmUserGlucose::DeviceAssignUserDlgOpen(TUser& AUser)
{
    if (!CanAssign())
        return false;
    // Held here too: the kept download may be replaced while the dialog is open.
    const IMeasurementListPtr packets = FPackets;
    AUser.Devices().push_back(std::make_unique<TDevice>(FDeviceInfo, AUser.ID()));
    TDevice& device = *AUser.Devices().back();
    // The dialog's save stores the readings with the person and the meter, all or nothing.
    device.SetDownload(packets);
    bool confirmed = false;
    try {
        confirmed = MsgRouter->Excute(enUserEditDlgOpen, &AUser);
    } catch (...) {
        device.SetDownload(nullptr);
        throw;
    }
    device.SetDownload(nullptr);
    // A meter without its key was not stored, whatever the dialog answered: the download stays.
    return confirmed && device.ID() > 0;
}

void TvmUserGlucose::CreateNewUser()
{
    if (!CanAssign())
        return;
    auto user = std::make_unique<TUser>();
    user->SetHypo(Option().Hypo());
    user->SetHyper(Option().Hyper());
    if (!DeviceAssignUserDlgOpen(*user))
        return;
    DownloadForget();
    // Shown as a stored user, so every view judges by this person's targets.
    MsgRouter->Notify(enUserSelect, user->ID());
}

void TvmUserGlucose::AddToExistsUser()
{
    if (!CanAssign())
        return;
    if (!MsgRouter->Excute(enUserListSelectDlgOpen))
        return;
    const qint64 id = MsgRouter->Answer(enUserListSelectDlgOpen);
    const std::unique_ptr<TUser> user = TDB::Get<TUser>(id, false);
    if (!user)   // deleted since it was chosen; the download stays for another choice
        throw EUserNotStored(QString());
    if (!DeviceAssignUserDlgOpen(*user))
        return;
    DownloadForget();
    MsgRouter->Notify(enUserSelect, user->ID());
}

void TvmUserGlucose::EditUser()
{
    if (!FUser)
        return;
    // The person as stored now: the copy shown is the one loaded with the page, and saving it
    // would write back what was stored since.
    const std::unique_ptr<TUser> stored = TDB::Get<TUser>(FUser->ID(), false);
    if (!stored)
        throw EUserNotStored(*FUser);
    if (MsgRouter->Excute(enUserEditDlgOpen, stored.get()))
        MsgRouter->Notify(enUserAssigned, stored->ID());
}

void TvmUserGlucose::LoadUserListForm() { MsgRouter->Notify(enUserListFormOpen); }

void TvmUserGlucose::StoredUserReload()
{
    if (!FUser)
        return;
    std::unique_ptr<TUser> stored = TDB::Get<TUser>(FUser->ID(), false);
    if (!stored)
        throw EUserNotStored(*FUser);
    FUser = std::move(stored);
    OnUserAssignedExcute();
    // Every view of the page takes the stored name and targets, the statistics count by them.
    MsgRouter->Notify(enUserUpdated, FUser->ID());
}

void TvmUserGlucose::LoadReportDlgForm()
{
    StoredUserReload();
    MsgRouter->Notify(enGlucoseReportDlgBegin);
    MsgRouter->Notify(enGlucoseReportDlgOpen);
}

bool TvmUserGlucose::LoadExportDlgForm(int AOutputFmt)
{
    StoredUserReload();
    TGlucoseExportInfo info;
    info.OutputFmt = TOutputFmtHelper::Create(AOutputFmt);
    if (VMList->Contains(TGenericClassList::KeyOf<TvmGlucoseAnalyser>()))
        info.PeriodType = VMList->Get<TvmGlucoseAnalyser>()->PeriodType();
    MsgRouter->Notify(enGlucoseReportDlgBegin);
    bool result = false;
    try {
        result = MsgRouter->Excute(enGlucoseExportDlgOpen, info);
    } catch (...) {
        MsgRouter->Notify(enGlucoseReportDlgEnd);
        throw;
    }
    MsgRouter->Notify(enGlucoseReportDlgEnd);
    return result;
}

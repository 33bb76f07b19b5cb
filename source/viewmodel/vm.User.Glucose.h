#pragma once

#include "device/mPacket.Converter.h"
#include "model/m.Measurements.Glucose.Adapter.h"
#include "model/m.Preference.h"
#include "platform/StringList.h"
#include "viewmodel/vm.User.h"

#include <functional>

// The readings page: a stored user's readings, or a download from a meter no user has yet. For a
// download it keeps the meter's details and readings as they were announced, so that assigning
// them later never depends on what the meter link holds by then.
class TvmUserGlucose : public TvmUser
{
public:
    TvmUserGlucose();
    ~TvmUserGlucose() override;

    std::function<void(TChartLayout)> OnChartLayoutChanged() const { return FOnChartLayoutChanged; }
    void SetOnChartLayoutChanged(std::function<void(TChartLayout)> AValue) { FOnChartLayoutChanged = std::move(AValue); }

    TChartLayout Layout() const;

    // Whether an unassigned download is kept that "Create New User" / "Add to existing user" can
    // store; without one both do nothing.
    bool CanAssign() const;

    void CreateNewUser();
    void AddToExistsUser();
    // Opens the edit dialog on the person as stored now; a person deleted meanwhile raises
    // EUserNotStored and nothing is stored.
    void EditUser();
    void LoadUserListForm();
    // Both open on the person as stored now (name, targets); a person deleted meanwhile raises
    // EUserNotStored and nothing opens.
    void LoadReportDlgForm();
    bool LoadExportDlgForm(int AOutputFmt);
    // Adds the kept meter with the kept readings to AUser and opens the edit dialog, whose save
    // stores the person, the meter and the readings in one transaction. True only when they were
    // stored; a failed save stores none of them and the download stays for another try.
    bool DeviceAssignUserDlgOpen(TUser& AUser);
    void UserDestroy();

private:
    void UserAssigned(qint64 AUserID);
    void GlucoseFromDevice(const IGlucoseAdaterPtr& AGlucoses);
    void DownloadForget();
    // Loads the shown person again and has every view follow what is stored.
    void StoredUserReload();

    std::function<void(TChartLayout)> FOnChartLayoutChanged;
    IMeasurementListPtr FPackets;
    TStringList FDeviceInfo;
};

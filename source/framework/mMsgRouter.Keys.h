#pragma once

#include "framework/mRouterKey.h"

#include <QString>

#include <memory>

// The payload types of the keys live in the layers above; a key only names them.
class IGlucoseAdater;
class TUser;
struct TGlucoseExportInfo;
struct TPeriod;
struct TProgressInfo;

// The router keys, spelled as the view models have always sent them. Beside each: its payload and
// who sends it.

// User ID; TvmMain (loading a user's readings), TvmUserGlucose (user created or edited),
// TvmUserListForm (user chosen in the list).
inline constexpr TNotifyKey<qint64> enUserAssigned{"enUserAssigned"};
// User ID; TvmUserEditDlg (user saved), TvmUserListForm (after editing), TvmGlucoseChart (targets edited).
inline constexpr TNotifyKey<qint64> enUserUpdated{"enUserUpdated"};
// ID of the deleted user (no handler reads it); TvmUserListForm.
inline constexpr TNotifyKey<qint64> enUserDelted{"enUserDelted"};
// User ID; TvmUserGlucose (readings added to an existing user), TvmUserListForm (open the logbook).
inline constexpr TNotifyKey<qint64> enUserSelect{"enUserSelect"};
// None; TvmUserGlucose.
inline constexpr TNotifyKey<TNoPayload> enUserListFormOpen{"enUserListFormOpen"};
// None; answers the chosen user's ID when it confirms; TvmUserGlucose ("Add to existing user").
inline constexpr TExcuteKey<TNoPayload, qint64> enUserListSelectDlgOpen{"enUserListSelectDlgOpen"};
// The user to edit, owned by the sender; TvmUserGlucose, TvmUserListForm.
inline constexpr TExcuteKey<TUser*> enUserEditDlgOpen{"enUserEditDlgOpen"};
// The user to edit, owned by the sender; TvmGlucoseChart.
inline constexpr TExcuteKey<TUser*> enUserEditHypoHyperDlgOpen{"enUserEditHypoHyperDlgOpen"};
// The downloaded readings; TvmMain.
inline constexpr TNotifyKey<std::shared_ptr<IGlucoseAdater>> enGlucoseFromDevice{"enGlucoseFromDevice"};
// The current user's stored readings; TvmMain.
inline constexpr TNotifyKey<std::shared_ptr<IGlucoseAdater>> enGlucoseFromUser{"enGlucoseFromUser"};
// None; TvmMain, last of each load.
inline constexpr TNotifyKey<TNoPayload> enGlucoseTimeLineDraw{"enGlucoseTimeLineDraw"};
// Reading index; TvmGlucoseLogbook.
inline constexpr TNotifyKey<int> enGlucoseLogbookIdxChange{"enGlucoseLogbookIdxChange"};
// Reading index; TvmGlucoseChart.
inline constexpr TNotifyKey<int> enGlucoseChartIdxChange{"enGlucoseChartIdxChange"};
// The period the chart shows; TvmGlucoseChart.
inline constexpr TNotifyKey<TPeriod> enGlucoseChartPeriodChange{"enGlucoseChartPeriodChange"};
// None; TPreferenceChart (layout setting changed).
inline constexpr TNotifyKey<TNoPayload> enChartLayoutChanged{"enChartLayoutChanged"};
// None; TvmPreferencesDlg (settings saved).
inline constexpr TNotifyKey<TNoPayload> enPreferencesChanged{"enPreferencesChanged"};
// None; TvmHasOption (language setter), TvmPreferencesDlg.
inline constexpr TNotifyKey<TNoPayload> enLanguageChanged{"enLanguageChanged"};
// None; TvmMain.
inline constexpr TNotifyKey<TNoPayload> enPreferencesDlgOpen{"enPreferencesDlgOpen"};
// None; TvmGlucoseChart (targets edited while no user's readings are shown).
inline constexpr TExcuteKey<TNoPayload> enPreferencesTargetGlucoseDlg{"enPreferencesTargetGlucoseDlg"};
// None; TvmGlucoseChart, after the dialog above confirmed.
inline constexpr TNotifyKey<TNoPayload> enPreferencesTargetGlucoseChanged{"enPreferencesTargetGlucoseChanged"};
// None; TvmUserGlucose, TvmUserListForm (before a report or an export).
inline constexpr TNotifyKey<TNoPayload> enGlucoseReportDlgBegin{"enGlucoseReportDlgBegin"};
// None; TvmUserGlucose, TvmUserListForm.
inline constexpr TNotifyKey<TNoPayload> enGlucoseReportDlgOpen{"enGlucoseReportDlgOpen"};
// None; TvmGlucoseReportDlg, TvmGlucoseExportDlg and TvmUserGlucose (twice per export).
inline constexpr TNotifyKey<TNoPayload> enGlucoseReportDlgEnd{"enGlucoseReportDlgEnd"};
// Output format and period; TvmUserGlucose.
inline constexpr TExcuteKey<TGlucoseExportInfo> enGlucoseExportDlgOpen{"enGlucoseExportDlgOpen"};
// The exported file's name; TvmGlucoseExportDlg.
inline constexpr TNotifyKey<QString> enFileWorkCompleteDlgOpen{"enFileWorkCompleteDlgOpen"};
// None; TvmGlucoseReportDlg.
inline constexpr TExcuteKey<TNoPayload> enHeadFootSettingDlgOpen{"enHeadFootSettingDlgOpen"};
// True when the connected link is the cable; TvmMain.
inline constexpr TNotifyKey<bool> enDeviceChange{"enDeviceChange"};
// Download progress; TvmMain.
inline constexpr TNotifyKey<TProgressInfo> enDeviceDownloadMeasure{"enDeviceDownloadMeasure"};
// Storing progress; TvmMain.
inline constexpr TNotifyKey<TProgressInfo> enDeviceDataConvert{"enDeviceDataConvert"};
// None; TvmMain: a download ended before its readings were whole (failed, or its device pulled
// out); nothing of it was stored.
inline constexpr TNotifyKey<TNoPayload> enDeviceDownloadStopped{"enDeviceDownloadStopped"};
// None; TvmMain.
inline constexpr TNotifyKey<TNoPayload> enDeviceWriteIDDlgOpen{"enDeviceWriteIDDlgOpen"};
// None; TvmMain.
inline constexpr TNotifyKey<TNoPayload> enDeviceWriteID{"enDeviceWriteID"};
// None; TvmMain.
inline constexpr TNotifyKey<TNoPayload> enDeviceWriteDate{"enDeviceWriteDate"};
// None; TvmMain.
inline constexpr TExcuteKey<TNoPayload> enDeviceWriteDateDlgOpen{"enDeviceWriteDateDlgOpen"};
// None; TvmDeviceWriteInfoDlg, TvmDeviceWriteDateDlg (either window closed).
inline constexpr TNotifyKey<TNoPayload> enDeviceWriteIDDlgClose{"enDeviceWriteIDDlgClose"};
// None; TvmMain.
inline constexpr TNotifyKey<TNoPayload> id_open_about_dlg{"id_open_about_dlg"};

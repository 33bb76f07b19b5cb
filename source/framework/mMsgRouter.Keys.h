#pragma once

#include <QString>

// The router keys, spelled as the view models have always sent them.

inline constexpr const char enUserAssigned[] = "enUserAssigned";
inline constexpr const char enUserUpdated[] = "enUserUpdated";
inline constexpr const char enUserDelted[] = "enUserDelted";
inline constexpr const char enUserSelect[] = "enUserSelect";
inline constexpr const char enUserListFormOpen[] = "enUserListFormOpen";
inline constexpr const char enUserListSelectDlgOpen[] = "enUserListSelectDlgOpen";
inline constexpr const char enUserEditDlgOpen[] = "enUserEditDlgOpen";
inline constexpr const char enUserEditHypoHyperDlgOpen[] = "enUserEditHypoHyperDlgOpen";
inline constexpr const char enGlucoseFromDevice[] = "enGlucoseFromDevice";
inline constexpr const char enGlucoseFromUser[] = "enGlucoseFromUser";
inline constexpr const char enGlucoseTimeLineDraw[] = "enGlucoseTimeLineDraw";
inline constexpr const char enGlucoseLogbookIdxChange[] = "enGlucoseLogbookIdxChange";
inline constexpr const char enGlucoseChartIdxChange[] = "enGlucoseChartIdxChange";
inline constexpr const char enGlucoseChartPeriodChange[] = "enGlucoseChartPeriodChange";
inline constexpr const char enChartLayoutChanged[] = "enChartLayoutChanged";
inline constexpr const char enPreferencesChanged[] = "enPreferencesChanged";
inline constexpr const char enLanguageChanged[] = "enLanguageChanged";
inline constexpr const char enPreferencesDlgOpen[] = "enPreferencesDlgOpen";
inline constexpr const char enPreferencesTargetGlucoseDlg[] = "enPreferencesTargetGlucoseDlg";
inline constexpr const char enPreferencesTargetGlucoseChanged[] = "enPreferencesTargetGlucoseChanged";
inline constexpr const char enGlucoseReportDlgBegin[] = "enGlucoseReportDlgBegin";
inline constexpr const char enGlucoseReportDlgOpen[] = "enGlucoseReportDlgOpen";
inline constexpr const char enGlucoseReportDlgEnd[] = "enGlucoseReportDlgEnd";
inline constexpr const char enGlucoseExportDlgOpen[] = "enGlucoseExportDlgOpen";
inline constexpr const char enFileWorkCompleteDlgOpen[] = "enFileWorkCompleteDlgOpen";
inline constexpr const char enHeadFootSettingDlgOpen[] = "enHeadFootSettingDlgOpen";
inline constexpr const char enDeviceChange[] = "enDeviceChange";
inline constexpr const char enDeviceDownloadMeasure[] = "enDeviceDownloadMeasure";
inline constexpr const char enDeviceDataConvert[] = "enDeviceDataConvert";
inline constexpr const char enDeviceWriteIDDlgOpen[] = "enDeviceWriteIDDlgOpen";
inline constexpr const char enDeviceWriteID[] = "enDeviceWriteID";
inline constexpr const char enDeviceWriteDate[] = "enDeviceWriteDate";
inline constexpr const char enDeviceWriteDateDlgOpen[] = "enDeviceWriteDateDlgOpen";
inline constexpr const char enDeviceWriteIDDlgClose[] = "enDeviceWriteIDDlgClose";
inline constexpr const char id_open_about_dlg[] = "id_open_about_dlg";

// A key as the router takes it.
inline QString RouterKey(const char* AKey) { return QString::fromLatin1(AKey); }

#pragma once
// What the report page asks while it is prepared, answered from the report view model: the value
// of each variable, and the font and picture of each object.
#include <QString>

struct TReportObject;
class TvmGlucoseReportDlg;

// Tried in this order: the named values, a statistics cell ("column,row"), a legend line (a name
// beginning with "Chart"), else the report label of that name.
QString ReportPageValue(const TvmGlucoseReportDlg& AVm, const QString& AVarName);
// Every object prints in the language's font; the pictures are rendered at their frame's size.
void ReportPageBeforePrint(const TvmGlucoseReportDlg& AVm, TReportObject& AObject);

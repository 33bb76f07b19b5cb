#pragma once
// Room for the report's long headings, once the language's texts are in: a heading that does not
// fit on one line at its size gets a second line before its text is made smaller, and the row of
// pie titles keeps one size. Languages whose headings fit keep the page as it is stored.
#include "view/_v.Glucose.ReportDlg.Template.h"

#include <QString>

#include <vector>

// APage: the prepared objects, texts filled and fonts set. Returns the names of the pictures whose
// frames changed, to be rendered again at their new size.
std::vector<QString> ReportHeadingsArrange(std::vector<TReportObject>& APage);

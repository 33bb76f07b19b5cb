#pragma once
// The installed printers for the report: the program's printer list, which the printer properties
// dialog works on too, so an index means the same printer in both.
#include "viewmodel/vm.Glucose.ReportDlg.h"

class TReportPrinters : public IReportPrinters
{
public:
    int Count() const override;
    QString Name(int AIndex) const override;
    int DefaultIndex() const override;
    void Select(int AIndex) override;
    int Selected() const override;
};

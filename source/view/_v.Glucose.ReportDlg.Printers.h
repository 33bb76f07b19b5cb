#pragma once
// The installed printers through Qt's printer list, for the report.
#include "viewmodel/vm.Glucose.ReportDlg.h"

#include <QList>
#include <QPrinterInfo>

class TReportPrinters : public IReportPrinters
{
public:
    TReportPrinters();
    int Count() const override { return static_cast<int>(FPrinters.size()); }
    QString Name(int AIndex) const override;
    int DefaultIndex() const override;
    void Select(int AIndex) override;
    int Selected() const override { return FSelected; }

private:
    QList<QPrinterInfo> FPrinters;
    int FSelected = -1;
};

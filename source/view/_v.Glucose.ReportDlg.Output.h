#pragma once
// The report's outputs: a PDF file, a JPEG file and a printer. A file is written under a temporary
// name and put in place only when it is complete, so a failure keeps what was there before; every
// failure raises Exception with the reason.
#include <QDateTime>
#include <QString>

class QPrinter;
class TReportPage;

struct TReportPdfInfo
{
    QString Title;
    QString Author;
    QDateTime Created;
};

void ReportWritePdf(const TReportPage& APage, const QString& AFileName, const TReportPdfInfo& AInfo);
// AQuality 0..100; ADpi the picture's resolution.
void ReportWriteJpeg(const TReportPage& APage, const QString& AFileName, int AQuality, double ADpi = 150);
// One page per copy on the printer as it is set up (name, output file). AKeepLayout: the printer's
// paper and orientation as set in its properties, the page fitted to them; else A4 portrait.
void ReportPrint(const TReportPage& APage, QPrinter& APrinter, int ACopies, bool AKeepLayout = false);

#pragma once

#include "framework/mMsgRouter.h"
#include "viewmodel/vm.Glucose.Chart.h"
#include "viewmodel/vm.Glucose.h"

#include <QRect>
#include <QString>

#include <functional>
#include <memory>

class QImage;   // rendered by the views, handed on here
class TvmGlucoseAnalyser;
class TvmGlucoseReportDlgChart;
class TvmBgImgDlg;

// The installed printers as the platform lists them. The view layer installs the real list; tests
// install their own.
class IReportPrinters
{
public:
    virtual ~IReportPrinters() = default;
    virtual int Count() const = 0;
    virtual QString Name(int AIndex) const = 0;
    // The system's default printer; -1 when there is none.
    virtual int DefaultIndex() const = 0;
    // Makes the printer the one the next print uses, with its default document settings.
    virtual void Select(int AIndex) = 0;
    virtual int Selected() const = 0;
    virtual int Copies() const { return 1; }
    // A printer that prints into a file names it here; empty for a real printer.
    virtual QString OutputFileName(int AIndex) const { (void)AIndex; return QString(); }
};

// The report's pictures as the views render them: the chart and the four pies as drawings for the
// output's own painter, the header and footer bands as bitmaps; each a new picture of the size
// asked for. The view layer installs them; tests may install their own.
class IReportPictures
{
public:
    virtual ~IReportPictures() = default;
    virtual TChartDrawing ChartBmp(const QRect& ARect) = 0;
    virtual TChartDrawing HypoBmp(const QRect& ARect) = 0;
    virtual TChartDrawing HyperBmp(const QRect& ARect) = 0;
    virtual TChartDrawing MealBmp(const QRect& ARect) = 0;
    virtual TChartDrawing TotalBmp(const QRect& ARect) = 0;
    virtual QImage ImgHeader() = 0;
    virtual QImage ImgFooter() = 0;
};

// How a mail hand-over ended.
enum class TReportMailResult { Sent, NoMailProgram, Failed };

// The one-page report: every value its page and its dialog show, read from the other view models
// and the settings row at the moment it is asked for. Opens the dialog and announces its end.
class TvmGlucoseReportDlg : public TvmGlucose
{
public:
    TvmGlucoseReportDlg();
    ~TvmGlucoseReportDlg() override;

    // Printers; names have every "&" removed.
    QString Printers(int AIndex) const;
    int PrinterCnt() const;
    int PrinterCopies() const;
    // Selects the stored printer (the default one when it is not installed) and gives the stored name.
    QString PrinterLastUsed() const;
    void SetPrinterLastUsed(const QString& AValue);
    int PrinterIdxLastUsed() const;

    // The stored kind (0 PDF, 1 JPEG, 2 PDF by mail, 3 JPEG by mail). Without a mail program a
    // stored mail kind reads as its save kind for the run; the stored setting stays as it was.
    int ExportKind() const;
    void SetExportKind(int AValue);
    int ExportJpegQuality() const;
    void SetExportJpegQuality(int AValue);
    bool PDFEmbeddedFont() const;
    void SetPDFEmbeddedFont(bool AValue);
    QString PDFFontName() const;
    QString CommonDocumentPath() const;

    QString PeriodMinStr() const;
    QString PeriodMaxStr() const;
    QString DayOfTreatmentStr() const;
    QString Name() const;
    QString BirthDateStr() const;
    QString GenderStr() const;
    int DeviceCnt() const;
    QString DeviceSerialNoCommaStr() const;
    // Rows 0..3: the summary rows; any other row r: the weekday row r - 4 (4 is Monday).
    QString AnalyserCells(int ARow, int ACol) const;
    QString Labels(const QString& AName) const;
    QString ChartLabel(const QString& AName) const;
    bool OutlookExists() const { return FOutlookExists; }

    // New pictures of ARect's size, from the installed pictures (none without them). The chart
    // is laid out at that size and drawn by the output's own painter.
    TChartDrawing ChartBmp(const QRect& ARect) const;
    TChartDrawing HypoBmp(const QRect& ARect) const;
    TChartDrawing HyperBmp(const QRect& ARect) const;
    TChartDrawing MealBmp(const QRect& ARect) const;
    TChartDrawing TotalBmp(const QRect& ARect) const;
    QImage ImgHeader() const;
    QImage ImgFooter() const;

    // Opens the header and footer editor; on OK writes both pictures and both settings texts.
    bool HeadFootSettingDlgOpen();
    void PrinterDocumentPropertiesDlgOpen();
    // The folder of the person's band pictures, with a trailing "/".
    QString ImgPath() const;
    QString UniqueFileName(const QString& APath, const QString& AFileName) const;
    // Hands the file to the mail program; the file is deleted only after a hand-over that a mail
    // program took.
    TReportMailResult SendEmail(const QString& AFileName);

    // The view layer's parts: the printers, the dialog, the printer properties and the mail
    // hand-over (a test replaces any of them).
    void SetPrinters(std::shared_ptr<IReportPrinters> AValue) { FPrinters = std::move(AValue); }
    IReportPrinters* PrinterList() const { return FPrinters.get(); }
    void SetPictures(std::shared_ptr<IReportPictures> AValue) { FPictures = std::move(AValue); }
    std::function<bool()> OnOpen() const { return FOnOpen; }
    void SetOnOpen(std::function<bool()> AValue) { FOnOpen = std::move(AValue); }
    void SetOnPrinterProperties(std::function<void(int)> AValue) { FOnPrinterProperties = std::move(AValue); }
    std::function<TReportMailResult(const QString&)> OnMail() const { return FOnMail; }
    void SetOnMail(std::function<TReportMailResult(const QString&)> AValue) { FOnMail = std::move(AValue); }

    TvmGlucoseAnalyser* Analyser() const { return FGlucoseAnalyser; }
    TvmGlucoseChart* Chart() const { return FGlucoseChart; }
    TvmGlucoseReportDlgChart* ReportCharts() const { return FGlucoseChartExport; }
    TvmBgImgDlg* vmBgImgDlg() const;

private:
    void vmAssign();
    void Open();
    bool MailKindsAvailable() const { return FOutlookExists; }
    int FindPrinter(const QString& AName) const;
    void BandsLoad(const QString& ADefaultFooterSentence);
    void BandsSave();

    TvmGlucoseReportDlgChart* FGlucoseChartExport = nullptr;
    TvmGlucoseAnalyser* FGlucoseAnalyser = nullptr;
    TvmGlucoseChart* FGlucoseChart = nullptr;
    bool FOutlookExists = false;
    // The meter of the readings shown unassigned, kept when they arrived: the socket may talk to
    // another meter by the time the report is made.
    QString FDeviceIDCode;
    std::shared_ptr<IReportPrinters> FPrinters;
    std::shared_ptr<IReportPictures> FPictures;
    std::function<bool()> FOnOpen;
    std::function<void(int)> FOnPrinterProperties;
    std::function<TReportMailResult(const QString&)> FOnMail;
};

#pragma once

#include "device/mTypes.h"
#include "model/m.Export.h"
#include "model/m.Measurements.Glucose.Adapter.h"
#include "platform/mUtils.Desktop.h"
#include "viewmodel/vm.Common.h"
#include "viewmodel/vm.Glucose.ExportDlg.Row.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The export of the readings the glucose views hold, to an XML spreadsheet or comma-separated
// text, saved to a file or handed to the mail program. Executor of "enGlucoseExportDlgOpen";
// OnOpen (shows the dialog modally, True on OK) is set by the view layer.
//
// The reading list, the chart period and its count are taken from the statistics view model when
// the dialog opens and kept until the next opening, so what the dialog counted is what it writes.
class TvmGlucoseExportDlg : public TViewModel
{
public:
    using TProgress = std::function<void(bool, int)>;

    TvmGlucoseExportDlg();

    QString DateFmt() const;
    TPeriod GraphPeriod() const { return FGraphPeriod; }
    TPeriod CompletePeriod() const;
    TPeriod CustomPeriod() const { return FCustomPeriod; }
    void SetCustomPeriod(const TPeriod& AValue);
    int GraphCnt() const { return FGraphCnt; }
    int CompleteCnt() const { return Count(); }
    int CustomCnt() const { return FCustomCnt; }
    TOutputFmt OutputFmt() const { return FOutputFmt; }
    void SetOutputFmt(TOutputFmt AValue) { FOutputFmt = AValue; }
    // The preselected period (the name is the dialog's own).
    TExportPeriod ExportKind() const { return FExportPeriod; }
    void SetExportKind(TExportPeriod AValue) { FExportPeriod = AValue; }
    // The proposed name in the documents folder, made unique; also kept as the target.
    QString ExportFileName();
    void SetExportFileName(const QString& AValue) { FFileName = AValue; }
    // The target: proposed, then chosen, finally the file written.
    QString FileName() const { return FFileName; }
    // The unique name "VeltranaDMS" with the format's extension in the documents folder.
    static QString ProposedFileName(TOutputFmt AFmt);
    bool OutlookExists() const;

    // "caption (count, first ~ last)"; a period without readings shows no dates.
    QString PeriodCaption(const QString& ACaption, int ACount, const TPeriod& APeriod) const;
    QString PeriodDateStr(TDateTime ADate) const;

    TProgress OnCustomCnt() const { return FOnCustomCnt; }
    void SetOnCustomCnt(TProgress AValue) { FOnCustomCnt = std::move(AValue); }
    TProgress OnSaveProgress() const { return FOnSaveProgress; }
    void SetOnSaveProgress(TProgress AValue) { FOnSaveProgress = std::move(AValue); }
    std::function<bool()> OnOpen() const { return FOnOpen; }
    void SetOnOpen(std::function<bool()> AValue) { FOnOpen = std::move(AValue); }
    // The hand-over of the written file to the mail program (a test replaces it).
    using TMail = std::function<TMailHandOver(const QString& AFileName)>;
    TMail OnMail() const { return FOnMail; }
    void SetOnMail(TMail AValue) { FOnMail = std::move(AValue); }

    // Raises Exception when the file cannot be written, with the system's reason; nothing then
    // stands under the name that was not there before, and a file that was there is left as it
    // was. A mail that no mail program took raises Exception too.
    void Export(TExportKind AKind, TExportPeriod APeriod, TOutputFmt AOutputFmt);
    void SaveToExcel(TExportPeriod AKind, const QString& AFileName);
    void SaveToCsv(TExportPeriod AKind, const QString& AFileName);
    void SendEmail(TExportPeriod APeriod, TOutputFmt AOutputFmt);

    // The texts of the readings the period selects, in list order, one row at a time.
    void EachRow(TExportPeriod APeriod, const TExportRowSink& ASink) const;
    int Count() const { return FGlucose ? FGlucose->GetCount() : 0; }

private:
    bool Selected(TExportPeriod APeriod, TDateTime ADateTime) const;
    void TakeReadings();
    static void WriteFile(const QString& AFileName, const QByteArray& ABytes);

    TExportKind FExportKind = TExportKind::ekFile;
    QString FFileName;
    TOutputFmt FOutputFmt = TOutputFmt::ofExcel;
    TPeriod FCustomPeriod;
    int FCustomCnt = 0;
    TProgress FOnCustomCnt;
    TExportPeriod FExportPeriod = TExportPeriod::epGraph;
    TProgress FOnSaveProgress;
    std::function<bool()> FOnOpen;
    TMail FOnMail;
    IGlucoseAdaterPtr FGlucose;
    TPeriod FGraphPeriod;
    int FGraphCnt = 0;
    bool FExported = false;
};

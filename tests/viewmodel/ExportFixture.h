#pragma once
// The export's test fixture: the glucose fixture with the export and file-complete view models, a
// download shown, and the router keys the export sends recorded.
#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "support/FixtureSubscriptions.h"
#include "viewmodel/GlucoseFixture.h"
#include "viewmodel/vm.FileWorkCompleteDlg.h"
#include "viewmodel/vm.Glucose.ExportDlg.h"

#include <QFile>
#include <QStringList>

class TExportFixture : public TGlucoseFixture
{
public:
    explicit TExportFixture(int ALanguage = 1) : TGlucoseFixture(ALanguage)
    {
        VMList->Add(std::make_unique<TvmGlucoseExportDlg>());
        FSubscriptions.On(enGlucoseReportDlgEnd, [this] { Keys << enGlucoseReportDlgEnd.Name(); });
        FSubscriptions.On(enFileWorkCompleteDlgOpen, [this](const QString& AFileName) {
            Keys << enFileWorkCompleteDlgOpen.Name();
            Completed << AFileName;
        });
    }
    ~TExportFixture()
    {
        FSubscriptions.End();
        VMList->Remove<TvmGlucoseExportDlg>();
    }

    TvmGlucoseExportDlg& Export() const { return *VMList->Get<TvmGlucoseExportDlg>(); }

    // Runs the executor as a page does; ADialog stands for the dialog and answers its result.
    bool Open(TOutputFmt AFmt, int APeriodType, std::function<bool(TvmGlucoseExportDlg&)> ADialog)
    {
        Export().SetOnOpen([this, ADialog] { return ADialog(Export()); });
        return MsgRouter->Excute(enGlucoseExportDlgOpen,
                                                     TGlucoseExportInfo{AFmt, APeriodType});
    }

    static QByteArray Read(const QString& AFileName)
    {
        QFile f(AFileName);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QStringList Keys;
    QStringList Completed;

private:
    TFixtureSubscriptions FSubscriptions;
};

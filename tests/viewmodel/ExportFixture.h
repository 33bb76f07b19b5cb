#pragma once
// The export's test fixture: the glucose fixture with the export and file-complete view models, a
// download shown, and the router keys the export sends recorded.
#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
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
        // Two payload types: recorded by their texts.
        for (const char* key : {enGlucoseReportDlgEnd.Text, enFileWorkCompleteDlgOpen.Text}) {
            const QString k = QString::fromLatin1(key);
            FRecorders.push_back(MakeProc([this, k] {
                Keys << k;
                if (k == enFileWorkCompleteDlgOpen.Name())
                    Completed << MsgRouter->Value<QString>();
            }));
            MsgRouter->On(k, FRecorders.back());
        }
    }
    ~TExportFixture()
    {
        for (size_t i = 0; i < FRecorders.size(); ++i)
            MsgRouter->RemoveHandler(QString::fromLatin1(i == 0 ? enGlucoseReportDlgEnd.Text : enFileWorkCompleteDlgOpen.Text), FRecorders[i]);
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
    std::vector<TMsgProc> FRecorders;
};

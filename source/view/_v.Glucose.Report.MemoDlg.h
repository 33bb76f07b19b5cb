#pragma once

#include "view/mvw.vForm.h"

class QPlainTextEdit;
class QPushButton;

// The small dialog in which the report's note is written.
class TvGlucoseReportNoteDlg : public TvFormDialog
{
    Q_OBJECT
public:
    explicit TvGlucoseReportNoteDlg(QWidget* AOwner = nullptr);

    // On OK AValue takes the text and the answer is True; Cancel leaves AValue as it was.
    static bool Open(QString& AValue, QWidget* AOwner = nullptr);

    QPlainTextEdit* Memo() const { return FMemoRemark; }

private:
    void Retranslate();

    QPlainTextEdit* FMemoRemark;
    QPushButton* FButtonOk;
    QPushButton* FButtonCancel;
};

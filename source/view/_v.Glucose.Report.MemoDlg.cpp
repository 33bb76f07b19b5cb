/*
 * Builds the dialog for the report's note, a plain-text editor above an OK/Cancel row, and its
 * static Open, which edits a string in place.
 */
#include "view/_v.Glucose.Report.MemoDlg.h"

#include "view/mvw.vForm.Helpers.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TvGlucoseReportNoteDlg::TvGlucoseReportNoteDlg(QWidget* AOwner)
    : TvFormDialog(AOwner, QString::fromLatin1(staticMetaObject.className()))
{
    setObjectName(QStringLiteral("vGlucoseReportNoteDlg"));
    resize(658, 167);
    FMemoRemark = new QPlainTextEdit(this);
    FMemoRemark->setObjectName(QStringLiteral("MemoRemark"));
    FMemoRemark->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font = FMemoRemark->font();
    font.setPixelSize(15);
    FMemoRemark->setFont(font);
    const TOkCancelRow buttons = OkCancelRowCreate(this, TEnterButton::None);
    FButtonOk = buttons.Ok;
    FButtonCancel = buttons.Cancel;

    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(8, 8, 8, 8);
    form->addWidget(FMemoRemark, 1);
    form->addLayout(buttons.Layout);

    // Esc closes it as Cancel, as it closes every dialog; the note leaves Esc to the dialog.
    FEscCloses = true;
    CreateEscCloseAction(this, [this] { close(); });

    FollowLanguage(this, [this] { Retranslate(); });
    // Focus starts in the editor, so typing goes straight into the note.
    FMemoRemark->setFocus();
}

void TvGlucoseReportNoteDlg::Retranslate()
{
    setWindowTitle(vTr("<Note>"));
    FButtonOk->setText(vTr("OK"));
    FButtonCancel->setText(vTr("Cancel"));
    AccessibleNamesFromCaptions(this);
    FMemoRemark->setAccessibleName(vTr("Note"));
}

bool TvGlucoseReportNoteDlg::Open(QString& AValue, QWidget* AOwner)
{
    // The dialog is held in a QPointer: if it is destroyed while modal, the pointer turns null,
    // the answer counts as a cancel, and the freed editor is never read.
    QPointer<TvGlucoseReportNoteDlg> dialog = new TvGlucoseReportNoteDlg(AOwner);
    dialog->FMemoRemark->setPlainText(AValue);
    CenterOn(dialog, nullptr);
    const int result = dialog->ShowModal();
    const bool ok = dialog && result == mrOk;
    if (ok)
        AValue = dialog->FMemoRemark->toPlainText();
    // The dialog is freed here whatever the answer; if it was already destroyed, deleting the null
    // pointer does nothing.
    delete dialog.data();
    return ok;
}

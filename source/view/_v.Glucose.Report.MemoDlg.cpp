#include "view/_v.Glucose.Report.MemoDlg.h"

#include "view/mvw.vForm.Helpers.h"

#include <QGuiApplication>
#include <QHBoxLayout>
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
    FButtonOk = new QPushButton(this);
    FButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    FButtonOk->setDefault(false);
    FButtonOk->setAutoDefault(false);
    FButtonCancel = new QPushButton(this);
    FButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    FButtonCancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(FButtonOk);
    buttons->addWidget(FButtonCancel);
    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(8, 8, 8, 8);
    form->addWidget(FMemoRemark, 1);
    form->addLayout(buttons);

    connect(FButtonOk, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(FButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    FollowLanguage(this, [this] { Retranslate(); });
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
    QPointer<TvGlucoseReportNoteDlg> dialog = new TvGlucoseReportNoteDlg(AOwner);
    dialog->FMemoRemark->setPlainText(AValue);
    CenterOn(dialog, nullptr);
    const int result = dialog->ShowModal();
    const bool ok = dialog && result == mrOk;
    if (ok)
        AValue = dialog->FMemoRemark->toPlainText();
    delete dialog.data();
    return ok;
}

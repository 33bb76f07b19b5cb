/*
 * Builds the modal header/footer editor: two tabs, each holding one background-image frame tied to
 * the view model's head or foot settings, above an OK/Cancel row. The static Open runs one dialog
 * until it closes. ShowReplaced shows a warning, over whichever modal window is on top, listing
 * the texts the caller passes.
 */
#include "view/_v.Glucose.Report.BgImgDlg.h"

#include "view/_frBgImg.h"
#include "view/_v.Main.h"
#include "view/mvw.Application.h"
#include "view/mvw.vForm.Helpers.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Makes one tab page whose only child is a new frame filling it edge to edge. The frame is handed
// back through AFrame so the caller keeps it in its own field.
QWidget* Sheet(QTabWidget* APages, const char* AName, TfrBgImg*& AFrame, const char* AFrameName)
{
    auto* sheet = new QWidget(APages);
    sheet->setObjectName(QString::fromLatin1(AName));
    AFrame = new TfrBgImg(sheet);
    AFrame->setObjectName(QString::fromLatin1(AFrameName));
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(AFrame);
    return sheet;
}

} // namespace

TvBgImgEditDlg::TvBgImgEditDlg(QWidget* AOwner) : TvDlg(AOwner, QString::fromLatin1(staticMetaObject.className()))
{
    setObjectName(QStringLiteral("vBgImgEditDlg"));
    resize(798, 541);
    setMinimumWidth(804);

    FPageControl = new QTabWidget(this);
    FPageControl->setObjectName(QStringLiteral("PageControl"));
    FTabSheetHeader = Sheet(FPageControl, "TabSheetHeader", FfrBgImgHeader, "frBgImgHeader");
    FTabSheetFooter = Sheet(FPageControl, "TabSheetFooter", FfrBgImgFooter, "frBgImgFooter");
    // Tabs start without captions because Retranslate names them by index, so the header must stay
    // tab 0 and the footer tab 1.
    FPageControl->addTab(FTabSheetHeader, QString());
    FPageControl->addTab(FTabSheetFooter, QString());
    const TOkCancelRow buttons = OkCancelRowCreate(this, TEnterButton::Ok);
    FButtonOk = buttons.Ok;
    FButtonCancel = buttons.Cancel;

    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(10, 10, 10, 10);
    form->addWidget(FPageControl, 1);
    form->addLayout(buttons.Layout);

    // FormCreate
    FPageControl->setCurrentWidget(FTabSheetHeader);
    TvmBgImgDlg* vm = Getvm();
    FfrBgImgHeader->Init(&vm->Head());
    FfrBgImgFooter->Init(&vm->Foot());
    // The reset callbacks look the view model up from VMList at the moment they run rather than
    // holding a pointer taken during construction.
    FfrBgImgHeader->SetOnResetDefualt([] { VMList->Get<TvmBgImgDlg>()->HeadResetDefault(); });
    FfrBgImgFooter->SetOnResetDefualt([] { VMList->Get<TvmBgImgDlg>()->FootResetDefault(); });

    FollowLanguage(this, [this] { Retranslate(); });
}

void TvBgImgEditDlg::Retranslate()
{
    setWindowTitle(vTr("Header / Footer Edit"));
    FPageControl->setTabText(0, vTr("Header"));
    FPageControl->setTabText(1, vTr("Footer"));
    FButtonOk->setText(vTr("OK"));
    FButtonCancel->setText(vTr("Cancel"));
    FfrBgImgHeader->Retranslate();
    FfrBgImgFooter->Retranslate();
    AccessibleNamesFromCaptions(this);
}

bool TvBgImgEditDlg::Open()
{
    TvBgImgEditDlg dialog;
    CenterOn(&dialog, vMain);
    return dialog.ShowModal() == mrOk;
}

void TvBgImgEditDlg::ShowReplaced(const QStringList& ATexts)
{
    QStringList lines;
    for (const QString& text : ATexts)
        lines << vTr(text.toUtf8().constData());
    // The warning is parented to the modal window on top, if there is one, so it stays above an
    // open dialog; otherwise it goes to the main form.
    QWidget* owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : static_cast<QWidget*>(vMain);
    QMessageBox::warning(owner, ApplicationTitle(), lines.join(QStringLiteral("\n\n")));
}

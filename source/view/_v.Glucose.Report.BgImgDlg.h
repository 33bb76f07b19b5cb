#pragma once
// "Header / Footer Edit": one editor frame per band on two tabs.
#include "view/mvw.vForm.h"
#include "viewmodel/vm.Glucose.Report.BgImgDlg.h"

class QPushButton;
class QTabWidget;
class TfrBgImg;

class TvBgImgEditDlg : public TvDlg<TvmBgImgDlg>
{
    Q_OBJECT
public:
    explicit TvBgImgEditDlg(QWidget* AOwner = nullptr);

    // Shows a new dialog modally and frees it; True when it closed with OK.
    static bool Open();
    // Tells the person what was put in place of stored pictures or settings (catalogue texts).
    static void ShowReplaced(const QStringList& ATexts);

private:
    void Retranslate();

    QTabWidget* FPageControl;
    QWidget* FTabSheetHeader;
    QWidget* FTabSheetFooter;
    TfrBgImg* FfrBgImgHeader;
    TfrBgImg* FfrBgImgFooter;
    QPushButton* FButtonOk;
    QPushButton* FButtonCancel;
};

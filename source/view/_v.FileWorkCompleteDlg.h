#pragma once

#include "view/mvw.vForm.h"

class QLabel;
class QPushButton;
class TvmFileWorkCompleteDlg;

// Tells where an exported file went and offers to open it or its folder.
class TvFileWorkCompleteDlg : public TvDlg<TvmFileWorkCompleteDlg>
{
    Q_OBJECT
public:
    explicit TvFileWorkCompleteDlg(QWidget* AOwner = nullptr);

    // Creates, shows modally and frees the dialog.
    static void Opne();

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    void BuildMessage();
    void BuildButtons();
    void LayOut();
    void ConnectSignals();
    void Retranslate();
    void ShowPath();

    QLabel* FLabel1;
    QLabel* FLabel2;
    QLabel* FLabelPath;
    QPushButton* FButtonOpen;
    QPushButton* FButtonOpenFolder;
    QPushButton* FButtonClose;
};

#pragma once

#include "view/mvw.vForm.h"

class QLabel;
class QPushButton;
class TvmAbout;

// The modal About box: logo, product name, version, two lines about the maker and its home page.
// Each opening makes a new box and frees it when closed.
class TvAboutDlg : public TvDlg<TvmAbout>
{
    Q_OBJECT
public:
    explicit TvAboutDlg(QWidget* AOwner = nullptr);

    // Creates the box without owner, shows it modally, frees it.
    static void Open();

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void Retranslate();
    void LabelKVBUrlClick();

    QLabel* FLabelVersion;
    QLabel* FLabel2;
    QLabel* FLabelKVBUrl;
    QPushButton* FButton1;
};

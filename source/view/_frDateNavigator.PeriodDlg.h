#pragma once

#include <QDialog>

class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Asks for the number of days per chart page: 7, 14, 30, 90, or a custom positive number.
class TfmDatePelkoPeriodDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TfmDatePelkoPeriodDlg(int APeriod, QWidget* AOwner = nullptr);

    // Shows a new dialog modally and frees it. APeriod receives the period chosen in every case;
    // true only for OK.
    static bool Open(int& APeriod);

    int Period() const { return FPeriod; }

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    QLayout* BuildTitle();
    void BuildChoices();
    QLayout* BuildCustom();
    void LayOut(QLayout* ATitle, QLayout* ACustom, QLayout* AButtons);
    void ConnectSignals();
    void PeriodShow(int APeriod);
    void Retranslate();
    void RadioButtonClick(QRadioButton* ASender);
    void EditPeriodChange();
    void ButtonOKClick();

    int FPeriod;
    QLabel* FLabel1;
    QRadioButton* FRadioButton1;
    QRadioButton* FRadioButton4;
    QRadioButton* FRadioButton2;
    QRadioButton* FRadioButton3;
    QRadioButton* FRadioButtonCustom;
    QLineEdit* FEditPeriod;
    QLabel* FLabel2;
    QPushButton* FButtonOK;
    QPushButton* FButtonCancel;
};

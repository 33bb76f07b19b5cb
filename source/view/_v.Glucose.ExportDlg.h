#pragma once

#include "view/mvw.vForm.h"

#include <QString>
#include <QStringList>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TvmGlucoseExportDlg;

// The modal export dialog: destination, period and format of the export of the readings shown.
// A new dialog is made for each opening and freed after it closes.
class TvGlucoseExportDlg : public TvDlg<TvmGlucoseExportDlg>
{
    Q_OBJECT
public:
    explicit TvGlucoseExportDlg(QWidget* AOwner = nullptr);

    // Shows a new dialog modally and frees it; True when it closed with OK.
    static bool Open();

    // Replaceable in tests: the question before an existing file is replaced, the message of a
    // failed export, and the save dialog (returns the chosen name, empty when cancelled).
    static std::function<bool(QWidget*, const QString&)> AskReplace;
    static std::function<void(QWidget*, const QString&)> ShowError;
    static std::function<QString(QWidget*, const QString& AFolder, const QString& AName, int AFilterIndex)> ChooseFile;

private:
    void BuildOutputFileGroup();
    void BuildDataSelectionGroup();
    void BuildOutputFmtGroup();
    void BuildButtons();
    void LoadOptions();
    void ConnectSignals();
    void Retranslate();
    void Validate();
    void UpdateCaptions();
    void FormatClick(QRadioButton* AButton);
    void DestinationClick();
    void DateChanged();
    void OutputClick();
    void OkClick();
    static int CheckedTag(QGroupBox* AGroup);

    QStringList DataSelectionBtnCaptions;
    QGroupBox* FGroupBoxOutputFile;
    QRadioButton* FButtonSaveToFile;
    QLineEdit* FEditOutput;
    QPushButton* FButtonOutput;
    QRadioButton* FButtonSendToEmail;
    QGroupBox* FGroupBoxDataSelection;
    QRadioButton* FButtonGraph;
    QRadioButton* FButtonComplete;
    QRadioButton* FButtonCustom;
    QDateEdit* FDatePickerBegin;
    QLabel* FLabel4;
    QDateEdit* FDatePickerEnd;
    QGroupBox* FGroupBoxOutputFmt;
    QRadioButton* FButtonExcel;
    QRadioButton* FButtonCsv;
    QPushButton* FButtonOk;
    QPushButton* FButtonCancel;
    int FFilterIndex = 1;
    QString FProposed;    // the name the dialog proposed, while the person has not changed it
    QString FConfirmed;   // the name confirmed in the save dialog
    bool FUpdating = false;
};

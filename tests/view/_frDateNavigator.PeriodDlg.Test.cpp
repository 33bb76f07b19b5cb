// The period dialog offscreen: the period it starts with, radio buttons, the custom number, OK's
// state, Enter and Cancel.
#include "view/_frDateNavigator.PeriodDlg.h"

#include "Accessible.h"
#include "support/DialogAnswer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

namespace {

struct TDlg
{
    // The form is shown at once, so clicks, keys and visibility checks act on a visible dialog.
    // The accessors look children up by object name.
    explicit TDlg(int APeriod) : Form(APeriod) { Form.show(); }
    TfmDatePelkoPeriodDlg Form;
    QRadioButton* Radio(const char* name) const { return Form.findChild<QRadioButton*>(name); }
    QLineEdit* Edit() const { return Form.findChild<QLineEdit*>("EditPeriod"); }
    QPushButton* Ok() const { return Form.findChild<QPushButton*>("ButtonOK"); }
};

// A click on the round mark, where a person clicks a radio button.
void ClickRadio(QRadioButton* ARadio) { QTest::mouseClick(ARadio, Qt::LeftButton, {}, QPoint(7, ARadio->height() / 2)); }

} // namespace

TEST(PeriodDialog, StartsOnTheGivenPeriod)
{
    // Each preset period checks its own radio button. Any other value, here 10 or 0, checks Custom
    // and puts the number in the edit. OK is off only for 0, and Period() returns the starting
    // value in every case.
    struct { int Period; const char* Checked; const char* Text; bool Ok; } cases[] = {
        {7, "RadioButton1", "7", true},   {14, "RadioButton4", "14", true}, {30, "RadioButton2", "30", true},
        {90, "RadioButton3", "90", true}, {10, "RadioButtonCustom", "10", true}, {0, "RadioButtonCustom", "0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Period);
        TDlg d(c.Period);
        EXPECT_TRUE(d.Radio(c.Checked)->isChecked()) << c.Period;
        EXPECT_EQ(d.Edit()->text(), c.Text) << c.Period;
        EXPECT_EQ(d.Ok()->isEnabled(), c.Ok) << c.Period;
        EXPECT_EQ(d.Form.Period(), c.Period);
    }
    TDlg d(14);
    EXPECT_EQ(d.Form.windowTitle(), "Period dialog");
    EXPECT_EQ(d.Form.size(), QSize(216, 255));
    EXPECT_EQ(d.Radio("RadioButton1")->text(), "7 Day");
    EXPECT_EQ(d.Radio("RadioButtonCustom")->text(), "Custom :");
    EXPECT_EQ(d.Ok()->text(), "Ok");
}

TEST(PeriodDialog, RadioButtonsAndTheCustomNumber)
{
    TDlg d(14);
    // A click on a preset copies its day count into the edit and unchecks Custom.
    ClickRadio(d.Radio("RadioButton2"));
    EXPECT_EQ(d.Form.Period(), 30);
    EXPECT_EQ(d.Edit()->text(), "30");
    EXPECT_FALSE(d.Radio("RadioButtonCustom")->isChecked());

    // A click into the number, or a digit typed, chooses Custom.
    QTest::mouseClick(d.Edit(), Qt::LeftButton);
    EXPECT_TRUE(d.Radio("RadioButtonCustom")->isChecked());
    ClickRadio(d.Radio("RadioButton1"));
    d.Edit()->setFocus();
    d.Edit()->selectAll();
    // After selectAll, the 0 replaces the whole text, so the edit holds zero. That checks Custom
    // and turns OK off.
    QTest::keyClicks(d.Edit(), "0");
    EXPECT_TRUE(d.Radio("RadioButtonCustom")->isChecked());
    EXPECT_FALSE(d.Ok()->isEnabled()) << "zero days cannot be confirmed";
    // Letters and the minus sign are refused, so the text stays "0".
    QTest::keyClicks(d.Edit(), "x-");
    EXPECT_EQ(d.Edit()->text(), "0") << "digits only";
    d.Edit()->clear();
    EXPECT_FALSE(d.Ok()->isEnabled()) << "nor no days";
    // While OK is disabled, Return leaves the dialog open.
    QTest::keyClick(d.Edit(), Qt::Key_Return);
    EXPECT_TRUE(d.Form.isVisible()) << "Enter does nothing while OK is off";
    // Typing 21 into the empty edit enables OK. Return then accepts once, with period 21.
    QTest::keyClicks(d.Edit(), "21");
    EXPECT_TRUE(d.Ok()->isEnabled());

    QSignalSpy accepted(&d.Form, &QDialog::accepted);
    QTest::keyClick(d.Edit(), Qt::Key_Return);
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(d.Form.Period(), 21);
}

TEST(PeriodDialog, ScreenReaderActionsChooseAPeriod)
{
    // Each action is tried on a fresh dialog that starts on Custom. The action on the 30-day
    // button must change the period, the edit text and OK's state just as a click does.
    for (const QString& action : ToggleActions()) {
        SCOPED_TRACE(action.toStdString());
        TDlg d(10);
        ASSERT_TRUE(DoAccessibleAction(d.Radio("RadioButton2"), action));
        EXPECT_EQ(d.Form.Period(), 30);
        EXPECT_EQ(d.Edit()->text(), "30");
        EXPECT_TRUE(d.Ok()->isEnabled());
    }
}

TEST(PeriodDialog, DeleteAndAPasteOfDigitsWorkInTheNumber)
{
    TDlg d(10);
    d.Edit()->setFocus();
    // The cursor is moved to the start of "10", so Delete removes the 1 and leaves "0".
    d.Edit()->home(false);
    SendDelete(d.Edit());
    EXPECT_EQ(d.Edit()->text(), "0");
    SendSelectAll(d.Edit());
    // Each paste is sent as Ctrl+V with its control character. Text holding a space, a minus sign
    // or a point is refused whole, so the selected "0" stays rather than taking the digits inside
    // it.
    for (const char* refused : {"2 1 days", "-5", "7.5"}) {
        SCOPED_TRACE(refused);
        QApplication::clipboard()->setText(refused);
        SendKey(d.Edit(), Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
        EXPECT_EQ(d.Edit()->text(), "0") << refused << " is refused as letters are";
    }
    // A paste of digits alone replaces the selection.
    QApplication::clipboard()->setText("21");
    SendKey(d.Edit(), Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    EXPECT_EQ(d.Edit()->text(), "21");
}

TEST(PeriodDialog, EnterOnARadioButtonConfirms)
{
    TDlg d(30);
    QSignalSpy accepted(&d.Form, &QDialog::accepted);
    // Return on a focused radio button accepts the dialog, keeping the period it started with.
    QTest::keyClick(d.Radio("RadioButton2"), Qt::Key_Return);
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(d.Form.Period(), 30);
}

// Open hands back the period chosen in every case; true only for OK.
TEST(PeriodDialog, OpenReportsOkAndCancel)
{
    // Both cases first click the 90-day button. Open writes 90 back whether OK or Cancel closed
    // the dialog, and returns true only for OK.
    struct { bool Ok; int Expected; } cases[] = {{true, 90}, {false, 90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Ok ? "OK" : "Cancel");
        const TDialogAnswer answer = TDialogAnswer::Run<TfmDatePelkoPeriodDlg>([&](TfmDatePelkoPeriodDlg& dlg) {
            ClickRadio(dlg.findChild<QRadioButton*>("RadioButton3"));
            QTest::mouseClick(dlg.findChild<QPushButton*>(c.Ok ? "ButtonOK" : "ButtonCancel"), Qt::LeftButton);
        });
        // period starts at 7, so the written-back 90 is visible.
        int period = 7;
        EXPECT_EQ(TfmDatePelkoPeriodDlg::Open(period), c.Ok);
        EXPECT_EQ(period, c.Expected);
    }
    // Esc is Cancel.
    const TDialogAnswer esc = TDialogAnswer::Run([](QWidget& dlg) { QTest::keyClick(&dlg, Qt::Key_Escape); });
    // Escape comes before any choice: Open returns false and period keeps its 14.
    int period = 14;
    EXPECT_FALSE(TfmDatePelkoPeriodDlg::Open(period));
    EXPECT_EQ(period, 14);
}

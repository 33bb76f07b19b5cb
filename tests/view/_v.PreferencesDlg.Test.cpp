// The preferences dialog: the target rules, the culture rules with the unit conversion, the key
// filter of the culture shown, the password pair, and the values it stores on OK.
#include "view/_v.PreferencesDlg.h"

#include "Accessible.h"
#include "FormFixture.h"
#include "TextsFit.h"
#include "ViewReadings.h"
#include "framework/mMsgRouter.Keys.h"
#include "model/_svc.DB.h"
#include "model/_svc.i18n.h"
#include "support/UnitsFixture.h"
#include "view/_v.Glucose.Logbook.Grid.h"
#include "view/_v.Glucose.Logbook.h"
#include "view/_v.Main.h"
#include "view/mvw.Application.h"
#include "view/mvw.Openers.h"
#include "viewmodel/vm.FileWorkCompleteDlg.h"
#include "viewmodel/vm.Glucose.ExportDlg.h"
#include "viewmodel/vm.PreferencesDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

TEST(PreferencesRules, TargetTextValidity)
{
    struct TCase { const char* Text; int Unit; char Sep; bool Valid; };
    // Text, unit (0 mg/dL, 1 mmol/L), the culture's separator, and whether the text must pass. In
    // mg/dL a single digit fails while "70" and "0000" pass. In mmol/L one separator with digits
    // after it passes (".5"), while a trailing separator fails ("5."). With ",", "4.2" fails
    // although it has the right shape, because it has to read as a number with that separator.
    const TCase cases[] = {
        {"7", 0, '.', false}, {"70", 0, '.', true}, {"0000", 0, '.', true}, {"", 0, '.', false},
        {"7.0", 0, '.', false}, {"7,0", 0, '.', false},   // mg/dL takes whole numbers only
        {"5", 1, '.', true}, {"55", 1, '.', true}, {"5.5", 1, '.', true}, {".5", 1, '.', true},
        {"5.", 1, '.', false}, {".", 1, '.', false}, {"", 1, '.', false},
        {"5,5", 1, ',', true}, {",5", 1, ',', true}, {"5,", 1, ',', false},
        {"4.2", 1, ',', false},   // the shape alone passed it; it does not read with ","
        {"4,2", 1, '.', false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Text << " unit " << c.Unit << " " << c.Sep);
        EXPECT_EQ(TargetGlucoseTextValid(c.Text, TGlucoseUnitHelper::Create(c.Unit), QChar(c.Sep)), c.Valid);
    }
}

TEST(PreferencesRules, ConversionOnUnitChange)
{
    // The text is converted to NewUnit and written with the culture's separator, whatever the
    // program's own separator is: 70 mg/dL gives "3.9" or "3,9", and 180 gives "10,0" with its
    // trailing zero. Going back, the one decimal shows: 3.9 gives 71 and 3.8 gives 69. Spaces
    // around the text are trimmed (" 10.0 " gives 181), and an unreadable or empty text gives an
    // empty result.
    struct TCase { const char* Text; int NewUnit; char Culture; char Program; const char* Result; };
    const TCase cases[] = {
        {"70", 1, '.', '.', "3.9"}, {"70", 1, ',', '.', "3,9"}, {"180", 1, ',', ',', "10,0"},
        // Back to mg/dL the rounding of the one decimal shows: 3.9 reads as 71.
        {"3.9", 0, '.', '.', "71"}, {"3,9", 0, ',', '.', "71"}, {"3,9", 0, ',', ',', "71"}, {"3.8", 0, '.', '.', "69"},
        {" 10.0 ", 0, '.', '.', "181"}, {"abc", 0, '.', '.', ""}, {"abc", 1, '.', '.', ""}, {"", 1, '.', '.', ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        const QString expected = QString::fromLatin1(c.Result);
        EXPECT_EQ(ConvertTargetOnUnitChange(
                      c.Text, TGlucoseUnitHelper::Create(c.NewUnit), QChar(c.Culture), QChar(c.Program)),
            expected);
    }
}

namespace {


class PreferencesDialog : public ::testing::Test
{
protected:
    // Fixture is a member, so it is built before this body runs and is destroyed only after the
    // destructor body has restored ShowError and removed the openers.
    PreferencesDialog()
    {
        InstallDialogOpeners();
        FError = TvPreferencesDlg::ShowError;
        // Validation errors go into Errors instead of opening a message box that would block the
        // test.
        TvPreferencesDlg::ShowError = [this](QWidget*, const QString& AText) { Errors << AText; };
    }
    ~PreferencesDialog() override
    {
        TvPreferencesDlg::ShowError = FError;
        RemoveDialogOpeners();
        TFormFixture::FreeTopLevels();
    }

    // Opens the dialog as the main window's button does; ABody works it.
    void Run(const std::function<void(TvPreferencesDlg&)>& ABody)
    {
        // The hook builds the dialog on the stack, lets ABody drive it and returns true only on
        // mrOk; the dialog lives only inside the hook, so ABody must finish all its work on it
        // there.
        auto* vm = VMList->Get<TvmPreferencesDlg>();
        vm->SetOnOpen([&] {
            TvPreferencesDlg dialog;
            dialog.show();
            ABody(dialog);
            return dialog.result() == mrOk;
        });
        // The dialog is opened through the router key, as the main window's Preferences button
        // does.
        MsgRouter->Notify(enPreferencesDlgOpen);
        InstallDialogOpeners();
    }

    static QLineEdit* Edit(QWidget& d, const char* AName) { return d.findChild<QLineEdit*>(AName); }
    static QComboBox* Combo(QWidget& d, const char* AName) { return d.findChild<QComboBox*>(AName); }
    static void SelectCulture(QWidget& d, int ALCID)
    {
        QComboBox* box = Combo(d, "CultureBox");
        // The box is looked up by item data, which is the culture id. setCurrentIndex alone does
        // not emit activated, so the helper emits it to run the dialog's handler as a user's pick
        // would.
        box->setCurrentIndex(box->findData(ALCID));
        Q_EMIT box->activated(box->currentIndex());
    }
    // As a person picks it: the culture box has the focus and the arrow keys move through it.
    static void ChooseCulture(QWidget& d, int ALCID)
    {
        QComboBox* box = Combo(d, "CultureBox");
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        // Home goes to the first item, then Down moves one item at a time, bounded by the item
        // count; the assert fails the test when the id was never reached.
        for (int i = 0; i < box->count() && box->currentData().toInt() != ALCID; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(box->currentData().toInt(), ALCID);
    }
    static void SelectUnit(QWidget& d, int AUnit)
    {
        QComboBox* box = Combo(d, "ComboBoxGlucoseUnit");
        // Index 0 is mg/dL and 1 is mmol/L. activated is emitted for the same reason as in
        // SelectCulture.
        box->setCurrentIndex(AUnit);
        Q_EMIT box->activated(AUnit);
    }
    // A real mouse click, so the dialog's own OK handling and validation run.
    static void Ok(QWidget& d) { QTest::mouseClick(d.findChild<QPushButton*>("ButtonOk"), Qt::LeftButton); }

    TUnitsFixture Fixture;
    QStringList Errors;

private:
    // The ShowError in place before the fixture, put back by the destructor.
    std::function<void(QWidget*, const QString&)> FError;
};

} // namespace

TEST_F(PreferencesDialog, FinnishForcesMmolLWithACommaAndEnglishFreesTheUnitAgain)
{
    Run([&](TvPreferencesDlg& d) {
        // The fixture's stored targets, shown in mg/dL.
        EXPECT_EQ(Edit(d, "EditHypo")->text(), "70");
        EXPECT_EQ(Edit(d, "EditHyper")->text(), "200");
        SelectCulture(d, 1035);
        // Finnish (1035) forces mmol/L and locks the unit box; 70 and 200 are shown as 3,9 and
        // 11,1.
        EXPECT_EQ(Combo(d, "ComboBoxGlucoseUnit")->currentIndex(), 1);
        EXPECT_FALSE(Combo(d, "ComboBoxGlucoseUnit")->isEnabled());
        EXPECT_EQ(Edit(d, "EditHypo")->text(), "3,9");
        EXPECT_EQ(Edit(d, "EditHyper")->text(), "11,1");
        // The items show in the chosen language at once, with its separator.
        EXPECT_EQ(Combo(d, "ComboBoxDateFmt")->itemText(0), "vvvv.kk.pp");
        auto* pages = d.findChild<QTabWidget*>("PageControl");
        // Paging through the tabs must leave the converted values as they are.
        pages->setCurrentIndex(1);
        pages->setCurrentIndex(3);
        pages->setCurrentIndex(0);
        // Swedish is mmol/L too: nothing is converted a second time.
        SelectCulture(d, 1053);
        // Swedish is also mmol/L with a comma, so 3,9 is not converted a second time.
        EXPECT_EQ(Edit(d, "EditHypo")->text(), "3,9");
        EXPECT_EQ(Combo(d, "ComboBoxDateFmt")->itemText(0), QString::fromUtf8("åååå-mm-dd"));
        SelectCulture(d, 1033);
        // English frees the unit box but keeps mmol/L, now written with a point.
        EXPECT_TRUE(Combo(d, "ComboBoxGlucoseUnit")->isEnabled());
        EXPECT_EQ(Combo(d, "ComboBoxGlucoseUnit")->currentIndex(), 1);
        EXPECT_EQ(Edit(d, "EditHypo")->text(), "3.9");
        SelectUnit(d, 0);
        EXPECT_EQ(Edit(d, "EditHypo")->text(), "70") << "the stored value, not its rounded mmol/L text read back";
        EXPECT_EQ(Edit(d, "EditHyper")->text(), "200");
    });
}

// Unit changes write the targets again from their mg/dL values: what the dialog shows is what OK
// stores, whichever unit it is confirmed in, and only a typed text is converted (once).
TEST_F(PreferencesDialog, UnitRoundTripsKeepTheTargetsAndOkStoresWhatIsShown)
{
    // The typed text is null when the stored 70 is left untouched; hypoShown is the text after the
    // final unit is chosen, and hypoStored is the mg/dL value OK must write.
    const struct { const char* name; int finalUnit; const char* typed; const char* hypoShown; int hypoStored; } cases[] = {
        {"untouched, confirmed in mg/dL", 0, nullptr, "70", 70},
        {"untouched, confirmed in mmol/L", 1, nullptr, "3.9", 70},
        {"typed 100, confirmed in mg/dL", 0, "100", "100", 100},
        {"typed 100, confirmed in mmol/L", 1, "100", "5.6", 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case first writes the stored unit and targets back, because the OK of the previous
        // case changed them.
        DB->Option().SetGlucoseUnit(TGlucoseUnit::guMgdL);
        DB->Option().SetHypo(70);
        DB->Option().SetHyper(200);
        DB->OptionUpdate();
        Run([&](TvPreferencesDlg& d) {
            QLineEdit* hypo = Edit(d, "EditHypo");
            if (c.typed) {
                // Select all first, so the typed text replaces the whole field.
                hypo->selectAll();
                QTest::keyClicks(hypo, c.typed);
            }
            for (int unit : {1, 0, 1, 0})
                SelectUnit(d, unit);
            // After two round trips ending in mg/dL the field reads exactly as before them.
            EXPECT_EQ(hypo->text(), c.typed ? c.typed : "70");
            EXPECT_EQ(Edit(d, "EditHyper")->text(), "200");
            if (c.finalUnit == 1)
                SelectUnit(d, 1);
            // A typed 100 shows as 5.6 in mmol/L, yet OK stores 100: the mg/dL value, not 5.6 read
            // back.
            EXPECT_EQ(hypo->text(), c.hypoShown);
            Ok(d);
        });
        EXPECT_EQ(DB->Option().GlucoseUnit(), TGlucoseUnitHelper::Create(c.finalUnit));
        EXPECT_EQ(DB->Option().Hypo(), c.hypoStored);
        EXPECT_EQ(DB->Option().Hyper(), 200);
    }
}

TEST_F(PreferencesDialog, TargetsAlreadyInMmolLAreNotConvertedAgain)
{
    DB->Option().SetGlucoseUnit(TGlucoseUnit::guMmolL);
    // The stored unit is already mmol/L here.
    DB->Option().SetHyper(180);
    DB->OptionUpdate();
    Run([&](TvPreferencesDlg& d) {
        // The 10 is already in mmol/L, so choosing Finnish keeps it as it is.
        Edit(d, "EditHyper")->setText("10");
        SelectCulture(d, 1035);
        EXPECT_EQ(Edit(d, "EditHyper")->text(), "10");
        SelectUnit(d, 1);   // choosing the unit already shown changes nothing either
        EXPECT_EQ(Edit(d, "EditHyper")->text(), "10");
    });
}

TEST_F(PreferencesDialog, KeyFilterTakesTheSeparatorShown)
{
    Run([&](TvPreferencesDlg& d) {
        SelectCulture(d, 1035);
        QLineEdit* hypo = Edit(d, "EditHypo");
        hypo->clear();
        // In Finnish a typed point comes in as the comma, the typed comma after it is refused as a
        // second separator, and the second comma and the x are dropped, giving "4,2".
        QTest::keyClicks(hypo, "4.,2,x");
        EXPECT_EQ(hypo->text(), "4,2");
        EXPECT_TRUE(d.Validate());
        // setText goes around the key filter as a paste would, so only Validate catches "4.2", and
        // the error label shows.
        hypo->setText("4.2");   // pasted
        EXPECT_FALSE(d.Validate());
        EXPECT_TRUE(d.findChild<QLabel*>("LabelTargetGlucoseInvaild")->isVisible());
        SelectCulture(d, 1033);
        SelectUnit(d, 0);
        hypo->clear();
        QTest::keyClicks(hypo, "7.0x12345");
        // In English mg/dL only digits pass, and at most four: "7.0x12345" keeps 7, 0, 1, 2.
        EXPECT_EQ(hypo->text(), "7012");   // digits only, four at most
    });
}

TEST_F(PreferencesDialog, LockoutWithoutPasswordKeepsTheDialogOpenOnTheAccountPage)
{
    Run([&](TvPreferencesDlg& d) {
        auto* lockout = d.findChild<QCheckBox*>("CheckBoxPass");
        // Ticking the lockout enables the password entry; with it empty, OK is disabled at once.
        lockout->click();
        EXPECT_TRUE(Edit(d, "EditPw")->isEnabled());
        // OK follows the entries at once; Enter on the Glucose page brings the Account page up.
        EXPECT_FALSE(d.findChild<QPushButton*>("ButtonOk")->isEnabled());
        d.findChild<QTabWidget*>("PageControl")->setCurrentIndex(0);
        // Enter on the Glucose page tries to accept; with no valid password the dialog stays open
        // and turns to page 2 with the password error shown.
        QTest::keyClick(Edit(d, "EditHypo"), Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.findChild<QTabWidget*>("PageControl")->currentIndex(), 2);
        EXPECT_TRUE(d.findChild<QLabel*>("LabelPwNotValid")->isVisible());
        Edit(d, "EditPw")->setText("Abc");
        Edit(d, "EditPwRe")->setText("abc");
        // "Abc" and "abc" do not count as the same, so OK stays disabled until both entries match
        // exactly.
        EXPECT_FALSE(d.findChild<QPushButton*>("ButtonOk")->isEnabled());   // case counts
        Edit(d, "EditPwRe")->setText("Abc");
        EXPECT_TRUE(d.findChild<QPushButton*>("ButtonOk")->isEnabled());
        Ok(d);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(DB->Option().PasswordUse(), 1);
    EXPECT_EQ(DB->Option().GetPassword(), "Abc");
    // Unticking empties both entries and stores the lockout off with an empty password.
    Run([&](TvPreferencesDlg& d) {
        // The second run shows the stored password in the entry.
        EXPECT_EQ(Edit(d, "EditPw")->text(), "Abc");
        d.findChild<QCheckBox*>("CheckBoxPass")->click();
        EXPECT_TRUE(Edit(d, "EditPw")->text().isEmpty());
        Ok(d);
    });
    EXPECT_EQ(DB->Option().PasswordUse(), 0);
    EXPECT_EQ(DB->Option().GetPassword(), "");
}

TEST_F(PreferencesDialog, ScreenReaderActionsWorkTheLockoutAndTheAutoRange)
{
    auto* vm = VMList->Get<TvmPreferencesDlg>();
    for (const QString& action : ToggleActions()) {
        SCOPED_TRACE(action.toStdString());
        // Read afresh in each round, because the previous round's OK may have stored a changed
        // value.
        const bool automatic = vm->XAxisAutorange();
        Run([&](TvPreferencesDlg& d) {
            // The lockout is ticked through the accessibility action rather than a click, for each
            // of the toggle action names.
            ASSERT_TRUE(DoAccessibleAction(d.findChild<QCheckBox*>("CheckBoxPass"), action));
            EXPECT_TRUE(Edit(d, "EditPw")->isEnabled());
            EXPECT_FALSE(d.findChild<QPushButton*>("ButtonOk")->isEnabled()) << "no password yet";
            Edit(d, "EditPw")->setText("Abc");
            Edit(d, "EditPwRe")->setText("Abc");
            ASSERT_TRUE(DoAccessibleAction(d.findChild<QCheckBox*>("CheckBoxChartXAutoRange"), action));
            // Toggling the auto range changes the view model at once, before OK.
            EXPECT_EQ(vm->XAxisAutorange(), !automatic);
            Ok(d);
        });
        EXPECT_EQ(DB->Option().PasswordUse(), 1);
        Run([&](TvPreferencesDlg& d) {
            ASSERT_TRUE(DoAccessibleAction(d.findChild<QCheckBox*>("CheckBoxPass"), action));
            // Unticking by the action disables the entry and empties it, and OK then stores the
            // lockout off.
            EXPECT_FALSE(Edit(d, "EditPw")->isEnabled());
            EXPECT_TRUE(Edit(d, "EditPw")->text().isEmpty());
            Ok(d);
        });
        EXPECT_EQ(DB->Option().PasswordUse(), 0);
    }
}

TEST_F(PreferencesDialog, DeleteCtrlAAndEitherMarkWorkInTheTargets)
{
    Run([&](TvPreferencesDlg& d) {
        SelectCulture(d, 1035);   // Finnish: mmol/L with a decimal comma
        QLineEdit* hypo = Edit(d, "EditHypo");
        hypo->setFocus();
        SendSelectAll(hypo);
        // Select-all then Delete, both sent as key events, leave the field empty.
        SendDelete(hypo);
        EXPECT_TRUE(hypo->text().isEmpty());
        QTest::keyClicks(hypo, "4.2");
        // A typed point is taken as the Finnish comma.
        EXPECT_EQ(hypo->text(), "4,2");
        hypo->home(false);
        SendDelete(hypo);
        // Delete at the start removes the 4; ",2" is accepted, as ",5" is in the text rules.
        EXPECT_EQ(hypo->text(), ",2");
        QLineEdit* hyper = Edit(d, "EditHyper");
        hyper->setFocus();
        const QString before = hyper->text();
        // A clipboard text with letters in it is refused as a whole and the field keeps its text.
        QApplication::clipboard()->setText("9.5 mmol");
        SendSelectAll(hyper);
        SendKey(hyper, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
        EXPECT_EQ(hyper->text(), before) << "a paste holding letters is refused whole";
        QApplication::clipboard()->setText("9.5");
        SendKey(hyper, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
        // A paste of digits with a point comes in with the culture's comma.
        EXPECT_EQ(hyper->text(), "9,5");
    });
}

TEST_F(PreferencesDialog, CancelStoresNothing)
{
    Run([&](TvPreferencesDlg& d) {
        SelectCulture(d, 1035);
        Edit(d, "EditHypo")->setText("5");
        // Button1 is the Cancel button.
        QTest::mouseClick(d.findChild<QPushButton*>("Button1"), Qt::LeftButton);
    });
    // Language 1, mg/dL and 70 remain as stored: neither the culture nor the typed 5 is kept.
    EXPECT_EQ(DB->Option().Language(), 1);
    EXPECT_EQ(DB->Option().GlucoseUnit(), TGlucoseUnit::guMgdL);
    EXPECT_EQ(DB->Option().Hypo(), 70);
}

// A culture chosen in the box shows at once in this dialog, in the other open windows, in Qt's own
// buttons and in the font, while the setting and the formats stay the stored ones until OK. Cancel,
// Esc and the close box put the stored language back everywhere.
TEST_F(PreferencesDialog, AChosenCultureShowsAtOnceAndOnlyOkKeepsIt)
{
    // A chosen culture also changes the application font, so the font is put back at the end.
    const QFont savedFont = QApplication::font();
    {
        const TvApplicationFont font;
        TvGlucoseLogbook logbook;
        logbook.show();
        // Column 1's caption of the open logbook grid shows whether other open windows follow the
        // culture.
        const auto dateCaption = [&] { return logbook.Grid()->model()->headerData(1, Qt::Horizontal).toString(); };
        // A fresh question box gives Qt's own Yes button text, which follows Qt's translation.
        const auto yes = [] {
            QMessageBox question(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
            return question.button(QMessageBox::Yes)->text();
        };
        const auto korean = [](const char* AText) { return i18n->Localizer().Catalogue().Translate("ko-KR", AText); };
        ASSERT_EQ(dateCaption(), "Date");
        ASSERT_FALSE(korean("Preferences").isEmpty());

        enum class TLeave { Cancel, Esc, CloseBox, Ok };
        // Four ways to leave the dialog; only Ok keeps the chosen culture.
        for (const TLeave leave : {TLeave::Cancel, TLeave::Esc, TLeave::CloseBox, TLeave::Ok}) {
            SCOPED_TRACE(static_cast<int>(leave));
            Run([&](TvPreferencesDlg& d) {
                ChooseCulture(d, 1042);
                EXPECT_EQ(d.windowTitle(), korean("Preferences"));
                EXPECT_EQ(d.findChild<QTabWidget*>("PageControl")->tabText(1), korean("Localization"));
                EXPECT_EQ(d.findChild<QPushButton*>("Button1")->text(), korean("Cancel"));
                EXPECT_EQ(dateCaption(), korean("Date"));
                EXPECT_EQ(yes(), QString::fromUtf8("예(&Y)"));
                EXPECT_EQ(QApplication::font().family(), "Noto Sans CJK KR");
                // While the dialog is open the stored language and the time format are still the
                // stored ones, even though the texts already show in Korean.
                EXPECT_EQ(DB->Option().Language(), 1);
                EXPECT_EQ(i18n->TimeFmt(), "h:mm AMPM");
                switch (leave) {
                case TLeave::Cancel: QTest::mouseClick(d.findChild<QPushButton*>("Button1"), Qt::LeftButton); break;
                case TLeave::Esc: QTest::keyClick(&d, Qt::Key_Escape); break;
                case TLeave::CloseBox: d.close(); break;
                case TLeave::Ok: Ok(d); break;
                }
                EXPECT_FALSE(d.isVisible());
            });
            // Only OK keeps Korean: stored language 0, the ko-KR culture, the Korean font and the
            // time format "AMPM h:mm". Every other way back leaves en-US and "DejaVu Sans"
            // everywhere.
            const bool kept = leave == TLeave::Ok;
            EXPECT_EQ(DB->Option().Language(), kept ? 0 : 1);
            EXPECT_EQ(i18n->Localizer().Culture(), kept ? "ko-KR" : "en-US");
            EXPECT_EQ(dateCaption(), kept ? korean("Date") : QStringLiteral("Date"));
            EXPECT_EQ(yes(), kept ? QString::fromUtf8("예(&Y)") : QStringLiteral("&Yes"));
            EXPECT_EQ(QApplication::font().family(), kept ? "Noto Sans CJK KR" : "DejaVu Sans");
            EXPECT_EQ(i18n->TimeFmt(), kept ? "AMPM h:mm" : "h:mm AMPM");
        }
    }
    QApplication::setFont(savedFont);
}

// A screen reader hears each field by the caption beside it, in the language the dialog shows,
// also after a culture chosen in it has changed that language.
TEST_F(PreferencesDialog, FieldsAreNamedByTheirCaptionsInTheLanguageShown)
{
    // Object names paired with their English captions, in the order the expected lists use.
    const char* const fields[][2] = {{"EditHypo", "Hypo"}, {"EditHyper", "Hyper"}, {"ComboBoxGlucoseUnit", "Unit"},
        {"ComboBoxDateFmt", "Date format"}, {"CultureBox", "Language"}, {"EditPw", "Password"},
        {"EditPwRe", "Re-enter password"}};
    // Checks the accessibleName property and, except for combo boxes, the name the accessibility
    // interface reports, through the AccessibleName helper.
    const auto expectNames = [&](QWidget& d, const char* ACulture, const std::vector<QString>& AExpected) {
        SCOPED_TRACE(ACulture);
        for (size_t i = 0; i < std::size(fields); ++i) {
            SCOPED_TRACE(fields[i][0]);
            QWidget* field = d.findChild<QWidget*>(fields[i][0]);
            EXPECT_EQ(field->accessibleName().toStdString(), AExpected[i].toStdString());
            // A combo box is announced by its value here, its caption coming as its label.
            if (!qobject_cast<QComboBox*>(field)) {
                EXPECT_EQ(AccessibleName(field).toStdString(), AExpected[i].toStdString());
            }
        }
    };
    Run([&](TvPreferencesDlg& d) {
        std::vector<QString> english;
        for (const auto& f : fields)
            english.push_back(QString::fromLatin1(f[1]));
        expectNames(d, "en-US", english);
        SelectCulture(d, 1035);
        // After Finnish, and then after Korean, the names follow the chosen language.
        expectNames(
            d, "fi-FI", {"Matala", "Korkea", "Yksikkö", "Päiväysmuoto", "Kieli", "Salasana", "Salasana uudelleen"});
        SelectCulture(d, 1042);
        expectNames(d, "ko-KR",
            {QString::fromUtf8("저혈당"), QString::fromUtf8("고혈당"), QString::fromUtf8("단위"),
                QString::fromUtf8("날짜 형식"), QString::fromUtf8("언어"), QString::fromUtf8("암호"),
                QString::fromUtf8("암호 확인")});
        // Escape leaves the dialog without storing the culture.
        QTest::keyClick(&d, Qt::Key_Escape);
    });
}

TEST_F(PreferencesDialog, FinnishShowsMmolLWithACommaInTheNextExport)
{
    TViewReadings::Show(TViewReadings::TenDays());
    Run([&](TvPreferencesDlg& d) {
        SelectCulture(d, 1035);
        Ok(d);
    });
    // Finnish is stored as language 3 with mmol/L. Hypo stays 70 because the conversion was only
    // shown, and the decimal separator becomes the comma.
    EXPECT_EQ(DB->Option().Language(), 3);
    EXPECT_EQ(DB->Option().GlucoseUnit(), TGlucoseUnit::guMmolL);
    EXPECT_EQ(DB->Option().Hypo(), 70);   // converted for the eye only, not re-read
    EXPECT_EQ(i18n->DecimalSeparator(), QChar(','));

    const QString file = QDir::currentPath() + "/fi.csv";
    auto* vm = VMList->Get<TvmGlucoseExportDlg>();
    // The export hook writes the whole period to the file as CSV without showing the export
    // dialog, and reports it as confirmed.
    vm->SetOnOpen([vm, file] {
        vm->SetExportFileName(file);
        vm->Export(TExportKind::ekFile, TExportPeriod::epComplete, TOutputFmt::ofCsv);
        return true;
    });
    VMList->Get<TvmFileWorkCompleteDlg>()->SetOnOpen(nullptr);
    // The export dialog is opened through the router with CSV as its format.
    MsgRouter->Excute(enGlucoseExportDlgOpen, TGlucoseExportInfo{TOutputFmt::ofCsv, 0});
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The date format kept its index (month first); the separator is the Finnish one.
    EXPECT_EQ(f.readLine(), "\"03.01.2024\",\"12.00\",\"Ennen ateriaa\",\"5,6\"\r\n");
}

TEST_F(PreferencesDialog, EveryTextIsWholeInEachLanguageOnEachPage)
{
    // The factory is run for each language; it gets the error labels to show (lockout on with no
    // password, an empty hypo) and checks all four pages, then hands the dialog to the helper.
    TextsFit::ExpectFitsInEveryLanguage([] {
        auto dialog = std::make_unique<TvPreferencesDlg>();
        // The error labels show only on a fault: make them show, and look at every page.
        dialog->findChild<QCheckBox*>("CheckBoxPass")->click();
        dialog->findChild<QLineEdit*>("EditHypo")->clear();
        for (int page = 0; page < 4; ++page) {
            dialog->findChild<QTabWidget*>("PageControl")->setCurrentIndex(page);
            TextsFit::ExpectFits(*dialog);
        }
        return dialog;
    });
}

// The lockout set in the dialog is asked for at the next start, and once it is cleared again the
// next start goes straight on.
TEST(PreferencesNextStart, PasswordSetThenClearedInTheDialogIsAskedForOrNot)
{
    // Lockout is what the dialog stores; Asked is whether the next start must prompt.
    struct TStep { bool Lockout; bool Asked; };
    for (const TStep step : {TStep{true, true}, TStep{false, false}}) {
        SCOPED_TRACE(step.Lockout ? "set" : "cleared");
        {
            TUnitsFixture fixture;
            auto* vm = VMList->Get<TvmPreferencesDlg>();
            vm->SetOnOpen([&] {
                TvPreferencesDlg dialog;
                dialog.show();
                auto* lockout = dialog.findChild<QCheckBox*>("CheckBoxPass");
                // The box is clicked only when its state differs, so the step works whatever the
                // previous step stored.
                if (lockout->isChecked() != step.Lockout)
                    lockout->click();
                if (step.Lockout)
                    for (const char* name : {"EditPw", "EditPwRe"})
                        dialog.findChild<QLineEdit*>(name)->setText("Secret7");
                QTest::mouseClick(dialog.findChild<QPushButton*>("ButtonOk"), Qt::LeftButton);
                return dialog.result() == mrOk;
            });
            MsgRouter->Notify(enPreferencesDlgOpen);
            // The hook is cleared before this fixture ends.
            vm->SetOnOpen(nullptr);
        }
        TUnitsFixture next;   // the next start, in the same data folder
        TvMain main;
        TvFormWidget list(nullptr, QStringLiteral("TvUserListForm"));
        QSignalSpy refused(&main, &TvMain::LoginRefused);
        main.SetTerminate([] {});
        bool asked = false;
        QTimer answer;
        answer.setInterval(10);
        // Every 10 ms the timer looks for a visible password prompt and answers it with the stored
        // password; asked records that a prompt did appear.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* prompt = qobject_cast<QInputDialog*>(w); prompt && prompt->isVisible()) {
                    asked = true;
                    prompt->setTextValue("Secret7");
                    prompt->accept();
                }
        });
        answer.start();
        main.show();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(asked, step.Asked);
        // Neither step may refuse: the set password is typed correctly, and a cleared lockout
        // never asks.
        EXPECT_EQ(refused.count(), 0);
        EXPECT_EQ(list.parentWidget(), main.PanelClient());
    }
}

/*
 * Drives the user edit dialog through its view model as a person would: each test registers a
 * fresh TvmUserEditDlg, loads a user into it, shows the dialog, then types, pastes, picks dates or
 * units and checks edit texts, validity marks and whether OK is enabled. Helpers find child
 * widgets by object name, so renaming a widget in the dialog breaks these lookups. Key presses
 * take effect only once the event loop runs, which is why Settle follows each action before a
 * check. Later tests open the dialog through the message router and answer it from inside its
 * modal loop, and the last two measure layout against fonts in every language.
 */
#include "view/_v.User.EditDlg.h"

#include "Accessible.h"
#include "FormFixture.h"
#include "GlucoseFormFixture.h"
#include "TextsFit.h"
#include "framework/mMsgRouter.Keys.h"
#include "platform/DateTime.h"
#include "support/DialogAnswer.h"
#include "support/OtherProgram.h"
#include "view/_frDate.h"
#include "view/_frDeviceList.h"
#include "view/gImgEnable.h"
#include "view/mvw.Application.h"
#include "view/mvw.vForm.Helpers.h"
#include "viewmodel/vm.User.EditDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <QTest>

#include <functional>

namespace {


// A user for which every field passes, with one device, so each case starts from a dialog whose OK
// is enabled and changes one thing. Height and weight are set as text with no unit, and both dates
// go through DateTimeToText, the form the model stores them in.
std::unique_ptr<TUser> ValidUser()
{
    auto u = std::make_unique<TUser>();
    u->SetFirstName(QStringLiteral("Anna"));
    u->SetLastName(QStringLiteral("Berg"));
    u->SetEmail(QStringLiteral("anna@berg.se"));
    u->SetHeight(QStringLiteral("170"));
    u->SetWeight(QStringLiteral("60"));
    u->SetBirthdate(DateTimeToText(EncodeDate(1980, 5, 4)));
    u->SetDiabeticSince(DateTimeToText(EncodeDate(2001, 1, 2)));
    u->SetHypo(70);
    u->SetHyper(180);
    auto d = std::make_unique<TDevice>();
    d->SetModel(0x24);
    d->SetDeviceIDCode(QStringLiteral("0B0C0E534E31323334353637383930"));
    u->Devices().push_back(std::move(d));
    return u;
}

// Each test gets its own view model in VMList, added in the constructor and removed in the
// destructor, so what one test loads never reaches the next. Top-level windows are freed before
// the view model is removed, so no dialog is left reading a view model that is gone.
class UserEditDialog : public ::testing::Test
{
protected:
    UserEditDialog() { VMList->Add(std::make_unique<TvmUserEditDlg>()); }
    ~UserEditDialog() override
    {
        TFormFixture::FreeTopLevels();
        VMList->Remove<TvmUserEditDlg>();
    }
    // Looks the view model up on every call, so it is only usable between the fixture's
    // construction and destruction.
    static TvmUserEditDlg& Vm() { return *VMList->Get<TvmUserEditDlg>(); }

    // The view model loaded as its executor loads it, then a dialog over it, shown.
    std::unique_ptr<TvUserEdigDlg> Open(TUser& AUser)
    {
        // The dialog is constructed without a user, so the view model must already hold the user
        // and its devices before the dialog is built and shown.
        Vm().LoadUserAndDeviceList(&AUser);
        auto dlg = std::make_unique<TvUserEdigDlg>();
        dlg->show();
        Settle();
        return dlg;
    }
    // Runs the event loop three times so that events posted while earlier ones were handled are
    // delivered too before a check reads the widgets.
    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    TFormFixture Fixture{true};
};

// The name must match a TgImgEnable in the dialog, since the lookup result is dereferenced without
// a check.
bool Mark(QWidget* ADlg, const char* AName) { return ADlg->findChild<TgImgEnable*>(AName)->Value(); }
QLineEdit* EditOf(QWidget* ADlg, const char* AName) { return ADlg->findChild<QLineEdit*>(AName); }
bool OkEnabled(QWidget* ADlg) { return ADlg->findChild<QPushButton*>("ButtonOk")->isEnabled(); }

// Replaces the whole text through real key events: select all and Backspace empty it, then each
// character passes through the field's input rules one key at a time, so refused characters are
// dropped; "1a7.0" typed into the height ends as "170".
void Retype(QLineEdit* AEdit, const QString& AKeys)
{
    AEdit->setFocus();
    AEdit->selectAll();
    QTest::keyClick(AEdit, Qt::Key_Backspace);
    QTest::keyClicks(AEdit, AKeys);
}

} // namespace

TEST_F(UserEditDialog, TypingTableOfTheFieldsAndTheirMarks)
{
    // One row per typing case: the glucose unit index set before opening, the action on the
    // dialog, the edit whose text is compared (null to skip, as for the e-mail cases where only
    // the mark matters), the mark to read, and whether that mark and OK should end valid.
    struct TCase
    {
        const char* name;
        int glucoseUnit;
        std::function<void(QWidget*)> act;
        const char* edit;     // the field whose text is checked, if any
        QString text;         // what it holds after the keys
        const char* mark;
        bool valid;
    };
    // type, unit and date turn names into actions so the table below reads as data; the captured
    // names are string literals, so they outlive every lambda.
    const auto type = [](const char* AEdit, QString AKeys) {
        return [=](QWidget* d) { Retype(EditOf(d, AEdit), AKeys); };
    };
    const auto unit = [](const char* ACombo, int AIndex) {
        return [=](QWidget* d) { d->findChild<QComboBox*>(ACombo)->setCurrentIndex(AIndex); };
    };
    // Year and day are chosen by their item text and the month by zero-based index, so month 2
    // selects index 1.
    const auto date = [](const char* AFrame, int AYear, int AMonth, int ADay) {
        return [=](QWidget* d) {
            auto* f = d->findChild<TfrDate*>(AFrame);
            ComboBoxTextSelect(f->ComboBoxY(), QString::number(AYear));
            f->ComboBoxM()->setCurrentIndex(AMonth - 1);
            ComboBoxTextSelect(f->ComboBoxD(), QString::number(ADay));
        };
    };
    // Rows worth noting: in cm the height keeps digits only and at most four characters ("123456"
    // shows "1234"); in ft one separator is kept ("5.5." shows "5.5"); in lb "132.5" shows "132.",
    // so four characters is the limit there too; an empty e-mail is valid but one with a capital
    // in its domain is not.
    const TCase cases[] = {
        {"first name", 0, type("EditFirstName", "Eva"), "EditFirstName", "Eva", "EnableFirstName", true},
        {"first name empty", 0, type("EditFirstName", ""), "EditFirstName", "", "EnableFirstName", false},
        {"last name empty", 0, type("EditLastName", ""), "EditLastName", "", "EnableLastName", false},
        {"e-mail lower case", 0, type("EditEmail", "eva@x.org"), nullptr, {}, "EnableEmail", true},
        {"e-mail empty", 0, type("EditEmail", ""), nullptr, {}, "EnableEmail", true},
        {"e-mail domain in capitals", 0, type("EditEmail", "eva@Xyz.org"), nullptr, {}, "EnableEmail", false},
        {"e-mail without at sign", 0, type("EditEmail", "eva"), nullptr, {}, "EnableEmail", false},
        {"height in cm drops letters and separators", 0, type("EditHeight", "1a7.0"), "EditHeight", "170", "EnableHeight", true},
        {"height at most four characters", 0, type("EditHeight", "123456"), "EditHeight", "1234", "EnableHeight", true},
        {"height empty", 0, type("EditHeight", ""), "EditHeight", "", "EnableHeight", false},
        {"height in ft takes one separator", 0, [](QWidget* d) {
             d->findChild<QComboBox*>("ComboBoxHeightUnit")->setCurrentIndex(1);
             Retype(EditOf(d, "EditHeight"), "5.5.");
         }, "EditHeight", "5.5", "EnableHeight", true},
        {"a decimal height back in cm", 0, [](QWidget* d) {
             d->findChild<QComboBox*>("ComboBoxHeightUnit")->setCurrentIndex(1);
             Retype(EditOf(d, "EditHeight"), "5.5");
             // Switching back to cm leaves the text "5.5" as it was; only the mark and OK turn
             // invalid.
             d->findChild<QComboBox*>("ComboBoxHeightUnit")->setCurrentIndex(0);
         }, "EditHeight", "5.5", "EnableHeight", false},
        {"weight in lb", 0, [](QWidget* d) {
             d->findChild<QComboBox*>("ComboBoxWeightUnit")->setCurrentIndex(1);
             Retype(EditOf(d, "EditWeight"), "132.5");
         }, "EditWeight", "132.", "EnableWeight", true},
        {"weight only a separator in lb", 0, [](QWidget* d) {
             d->findChild<QComboBox*>("ComboBoxWeightUnit")->setCurrentIndex(1);
             Retype(EditOf(d, "EditWeight"), ".");
         }, "EditWeight", ".", "EnableWeight", false},
        {"weight in kg", 0, unit("ComboBoxWeightUnit", 0), "EditWeight", "60", "EnableWeight", true},
        {"target in mg/dL only digits", 0, type("EditHypo", "7.0"), "EditHypo", "70", "EnableGlucose", true},
        {"target empty", 0, type("EditHyper", ""), "EditHyper", "", "EnableGlucose", false},
        {"target in mmol/L", 1, type("EditHypo", "3.9"), "EditHypo", "3.9", "EnableGlucose", true},
        {"target in mmol/L one separator", 1, type("EditHypo", "3.9.1"), "EditHypo", "3.91", "EnableGlucose", true},
        {"target only a separator", 1, type("EditHypo", "."), "EditHypo", ".", "EnableGlucose", false},
        {"birth on a leap day", 0, date("frDateBirth", 2020, 2, 29), nullptr, {}, "EnableBirth", true},
        {"birth on 31 February", 0, date("frDateBirth", 2020, 2, 31), nullptr, {}, "EnableBirth", false},
        {"diabetic since 31 April", 0, date("frDateDiabeticSince", 2010, 4, 31), nullptr, {}, "EnableDiabeticSince", false},
    };
    // Each case opens its own dialog on a fresh user, with the glucose unit set before opening.
    // The ASSERT checks that starting point, so a failure is charged to the action rather than the
    // setup.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        DB->Option().SetGlucoseUnit(TGlucoseUnitHelper::Create(c.glucoseUnit));
        auto user = ValidUser();
        auto dlg = Open(*user);
        ASSERT_TRUE(OkEnabled(dlg.get())) << c.name << ": a complete user opens valid";
        c.act(dlg.get());
        Settle();
        if (c.edit) {
            EXPECT_EQ(EditOf(dlg.get(), c.edit)->text(), c.text) << c.name;
        }
        // Mark and OK are compared to the same value: with every other field valid, OK follows
        // this one field's mark.
        EXPECT_EQ(Mark(dlg.get(), c.mark), c.valid) << c.name;
        EXPECT_EQ(OkEnabled(dlg.get()), c.valid) << c.name;
    }
}

TEST_F(UserEditDialog, EditingKeysAndEitherMarkInEveryNumberField)
{
    // Language and glucose unit decide the decimal separator: Finnish (3) shows a comma and
    // English (1) a point, whichever one was typed, as the Typed column shows.
    struct TCase { const char* Name; int Language; int GlucoseUnit; const char* Edit; const char* Combo; int Unit; const char* Keys; const char* Typed; const char* Mark; };
    const TCase cases[] = {
        {"height in ft, Finnish", 3, 0, "EditHeight", "ComboBoxHeightUnit", 1, "5.5", "5,5", "EnableHeight"},
        {"height in cm", 1, 0, "EditHeight", "ComboBoxHeightUnit", 0, "172", "172", "EnableHeight"},
        {"weight in lb, Finnish", 3, 0, "EditWeight", "ComboBoxWeightUnit", 1, "13.5", "13,5", "EnableWeight"},
        {"weight in lb, English", 1, 0, "EditWeight", "ComboBoxWeightUnit", 1, "13,5", "13.5", "EnableWeight"},
        {"weight in kg", 3, 0, "EditWeight", "ComboBoxWeightUnit", 0, "64", "64", "EnableWeight"},
        {"low target in mmol/L, Finnish", 3, 1, "EditHypo", nullptr, 0, "3.9", "3,9", "EnableGlucose"},
        {"high target in mmol/L, English", 1, 1, "EditHyper", nullptr, 0, "9,5", "9.5", "EnableGlucose"},
        {"low target in mg/dL", 3, 0, "EditHypo", nullptr, 0, "80", "80", "EnableGlucose"},
        {"high target in mg/dL", 1, 0, "EditHyper", nullptr, 0, "190", "190", "EnableGlucose"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // LocalInfosAssign follows the language change so the separator in use matches it before
        // the dialog opens.
        DB->Option().SetLanguage(c.Language);
        i18n->LocalInfosAssign();
        DB->Option().SetGlucoseUnit(TGlucoseUnitHelper::Create(c.GlucoseUnit));
        auto user = ValidUser();
        auto dlg = Open(*user);
        if (c.Combo)
            dlg->findChild<QComboBox*>(c.Combo)->setCurrentIndex(c.Unit);
        QLineEdit* edit = EditOf(dlg.get(), c.Edit);
        Retype(edit, c.Keys);
        Settle();
        EXPECT_EQ(edit->text(), c.Typed);
        EXPECT_TRUE(Mark(dlg.get(), c.Mark));
        // home puts the cursor at the start, so Delete removes the first character: "5,5" becomes
        // ",5".
        edit->home(false);
        SendDelete(edit);
        EXPECT_EQ(edit->text(), QString(c.Typed).mid(1)) << "Delete takes the first character";
        // Select all and Delete then leave the field empty, which must clear both the mark and OK
        // whatever the unit.
        SendSelectAll(edit);
        SendDelete(edit);
        Settle();
        EXPECT_TRUE(edit->text().isEmpty()) << "Ctrl+A and Delete empty the field";
        EXPECT_FALSE(Mark(dlg.get(), c.Mark));
        EXPECT_FALSE(OkEnabled(dlg.get()));
    }
}

// A paste over a number field's text: refused whole when the field would refuse any character of
// it, so OK stores what was there; a number the field takes is entered and stored.
TEST_F(UserEditDialog, APasteOfANumberTheFieldRefusesChangesNothing)
{
    // Shown is the text expected after the paste: the pasted number when the field accepts it,
    // else the user's own value from ValidUser.
    struct TCase { const char* Name; int Language; int GlucoseUnit; const char* Edit; const char* Pasted; const char* Shown; };
    const TCase cases[] = {
        {"a decimal weight in kg", 1, 0, "EditWeight", "72.5", "60"},
        {"a decimal low target in mg/dL", 1, 0, "EditHypo", "3.9", "70"},
        {"a thousands mark in the high target", 1, 0, "EditHyper", "1,234", "180"},
        {"a height with its unit", 1, 0, "EditHeight", "172 cm", "170"},
        {"a whole weight in kg", 1, 0, "EditWeight", "72", "72"},
        {"a low target in mmol/L, Finnish", 3, 1, "EditHypo", "4.5", "4,5"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        DB->Option().SetLanguage(c.Language);
        i18n->LocalInfosAssign();
        DB->Option().SetGlucoseUnit(TGlucoseUnitHelper::Create(c.GlucoseUnit));
        auto user = ValidUser();
        auto dlg = Open(*user);
        QLineEdit* edit = EditOf(dlg.get(), c.Edit);
        edit->setFocus();
        // Selecting all before pasting makes the paste replace the whole text, so a refused paste
        // leaves the old value rather than a mix of both.
        QApplication::clipboard()->setText(QString::fromLatin1(c.Pasted));
        SendSelectAll(edit);
        // The paste is sent as a Ctrl+V key event so the field's own paste handling and input
        // rules run, not setText.
        SendKey(edit, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
        Settle();
        EXPECT_EQ(edit->text(), c.Shown);
        ASSERT_TRUE(OkEnabled(dlg.get()));
        // OK saves the user; it is read back with TDB::Get so the checks cover what was stored,
        // not only what was shown.
        dlg->findChild<QPushButton*>("ButtonOk")->click();
        Settle();
        const auto stored = TDB::Get<TUser>(user->ID(), false);
        ASSERT_TRUE(stored);
        // Height and weight are stored as the shown text; a mg/dL target is compared through
        // QString::number; the Finnish mmol/L case, whose shown text holds a comma, is compared as
        // the stored whole number 81.
        if (QLatin1String(c.Edit) == QLatin1String("EditWeight")) {
            EXPECT_EQ(stored->Weight(), c.Shown);
        } else if (QLatin1String(c.Edit) == QLatin1String("EditHeight")) {
            EXPECT_EQ(stored->Height(), c.Shown);
        } else if (c.GlucoseUnit == 0) {
            EXPECT_EQ(QString::number(QLatin1String(c.Edit) == QLatin1String("EditHypo") ? stored->Hypo() : stored->Hyper()), c.Shown);
        } else {
            EXPECT_EQ(stored->Hypo(), 81) << "4.5 mmol/L";
        }
    }
}

TEST_F(UserEditDialog, AHeightOrWeightStoredWithTheOtherMarkOpensValid)
{
    // Values saved in unit 1 with the separator of the other language: the dialog shows them with
    // the current language's separator ("5.5" as "5,5" in Finnish) and counts them valid, so a
    // user saved under one language still opens with OK enabled under another.
    struct TCase { int Language; const char* Height; const char* Weight; const char* HeightShown; const char* WeightShown; };
    for (const TCase& c : {TCase{3, "5.5", "13.5", "5,5", "13,5"}, TCase{1, "5,5", "13,5", "5.5", "13.5"}}) {
        SCOPED_TRACE(c.Language);
        DB->Option().SetLanguage(c.Language);
        i18n->LocalInfosAssign();
        auto user = ValidUser();
        user->SetHeight(QString::fromLatin1(c.Height));
        user->SetHeightUnit(1);
        user->SetWeight(QString::fromLatin1(c.Weight));
        user->SetWeightUnit(1);
        auto dlg = Open(*user);
        EXPECT_EQ(EditOf(dlg.get(), "EditHeight")->text(), c.HeightShown);
        EXPECT_EQ(EditOf(dlg.get(), "EditWeight")->text(), c.WeightShown);
        EXPECT_TRUE(Mark(dlg.get(), "EnableHeight"));
        EXPECT_TRUE(Mark(dlg.get(), "EnableWeight"));
        EXPECT_TRUE(OkEnabled(dlg.get()));
    }
}

TEST_F(UserEditDialog, ANewUserOpensWithOkDisabledAndTheMeterShownAsNew)
{
    // The option's targets are copied into an empty user as a new one would get them, and the
    // dialog must show them unchanged as 72 and 190.
    DB->Option().SetHypo(72);
    DB->Option().SetHyper(190);
    TUser user;
    user.SetHypo(DB->Option().Hypo());
    user.SetHyper(DB->Option().Hyper());
    auto d = std::make_unique<TDevice>();
    d->SetModel(0x21);
    d->SetDeviceIDCode(QStringLiteral("NEWMETER"));
    user.Devices().push_back(std::move(d));
    auto dlg = Open(user);
    EXPECT_FALSE(OkEnabled(dlg.get()));
    EXPECT_EQ(EditOf(dlg.get(), "EditHypo")->text(), "72");
    EXPECT_EQ(EditOf(dlg.get(), "EditHyper")->text(), "190");
    // The user's only device is expected as the new device at index 0.
    auto* devices = dlg->findChild<TfrDeviceList*>("frDeviceList");
    EXPECT_EQ(devices->NewDeviceIdx(), 0);
    EXPECT_EQ(devices->NewDeviceText(), "QX Trelliant");
    EXPECT_FALSE(dlg->findChild<TfrDate*>("frDateBirth")->Complete()) << "no date is chosen";
    dlg->show();
    Settle();
    // The device list's rectangle in dialog coordinates; OK and the other button must both lie
    // inside the dialog without touching it.
    const QRect list(devices->mapTo(dlg.get(), QPoint(0, 0)), devices->size());
    for (const char* button : {"ButtonOk", "Button1"}) {
        SCOPED_TRACE(button);
        const auto* b = dlg->findChild<QPushButton*>(button);
        EXPECT_FALSE(QRect(b->mapTo(dlg.get(), QPoint(0, 0)), b->size()).intersects(list)) << button << " covers the device list";
        EXPECT_TRUE(dlg->rect().contains(QRect(b->mapTo(dlg.get(), QPoint(0, 0)), b->size()))) << button;
    }
    Retype(EditOf(dlg.get(), "EditFirstName"), "Eva");
    Retype(EditOf(dlg.get(), "EditLastName"), "Ek");
    Retype(EditOf(dlg.get(), "EditHeight"), "165");
    Retype(EditOf(dlg.get(), "EditWeight"), "55");
    Settle();
    EXPECT_FALSE(OkEnabled(dlg.get())) << "both dates are still missing";
    dlg->findChild<TfrDate*>("frDateBirth")->SetDate(EncodeDate(1990, 1, 1));
    dlg->findChild<TfrDate*>("frDateDiabeticSince")->SetDate(EncodeDate(2000, 1, 1));
    Settle();
    EXPECT_TRUE(OkEnabled(dlg.get()));
    // Return in an edit triggers OK; afterwards the user has an ID and the device carries it as
    // its UserID, so saving links the device to the new user.
    QTest::keyClick(EditOf(dlg.get(), "EditWeight"), Qt::Key_Return);
    Settle();
    EXPECT_EQ(dlg->result(), mrOk) << "Enter presses OK once everything is valid";
    EXPECT_GT(user.ID(), 0);
    EXPECT_EQ(user.Devices()[0]->UserID(), user.ID());
}

TEST_F(UserEditDialog, EscCancelsThroughTheExecutorWithNothingChanged)
{
    // With SetOnOpen the router's open key runs the real dialog modally, and TDialogAnswer::Run
    // acts from inside its loop. Escape must reject it, so Excute returns false and neither the
    // caller's user nor the stored row takes the typed name.
    Vm().SetOnOpen(&TvUserEdigDlg::Open);
    auto user = ValidUser();
    DB->UserUpdate(*user);
    bool typed = false;
    const TDialogAnswer answer = TDialogAnswer::Run<TvUserEdigDlg>([&](TvUserEdigDlg& shown) {
        TvUserEdigDlg* dlg = &shown;
        Retype(EditOf(dlg, "EditFirstName"), "Changed");
        typed = true;
        QTest::keyClick(EditOf(dlg, "EditFirstName"), Qt::Key_Escape);
    });
    EXPECT_FALSE(MsgRouter->Excute(enUserEditDlgOpen, user.get()));
    EXPECT_TRUE(typed);
    EXPECT_EQ(user->FirstName(), "Anna");
    EXPECT_EQ(TDB::Get<TUser>(user->ID(), false)->FirstName(), "Anna");
}

TEST_F(UserEditDialog, TheLowTargetGetsTheFocusWhenOpenedForTheTargets)
{
    // Opening through the targets key must put the focus on EditHypo, and the phone number
    // reaching the database shows this dialog saves fields beyond the targets.
    Vm().SetOnOpen(&TvUserEdigDlg::Open);
    auto user = ValidUser();
    DB->UserUpdate(*user);
    QString focused;
    const TDialogAnswer answer = TDialogAnswer::Run<TvUserEdigDlg>([&](TvUserEdigDlg& shown) {
        TvUserEdigDlg* dlg = &shown;
        focused = dlg->focusWidget() ? dlg->focusWidget()->objectName() : QString();
        EditOf(dlg, "editPhonenumber")->setText("555");
        dlg->Validation();
        dlg->findChild<QPushButton*>("ButtonOk")->click();
    });
    EXPECT_TRUE(MsgRouter->Excute(enUserEditHypoHyperDlgOpen, user.get()));
    EXPECT_EQ(focused, "EditHypo");
    EXPECT_EQ(TDB::Get<TUser>(user->ID(), false)->Phonenumber(), "555");
}

TEST_F(UserEditDialog, AFailedSaveKeepsTheDialogOpenAndSaysWhy)
{
    // The user is stored, then its rows are deleted through a second connection, so saving the
    // typed change fails. The answer for the message box is set up before OK is clicked because
    // the click runs inside the box's loop; the expected text names the user as loaded, "Anna
    // Berg", not the typed name.
    auto user = ValidUser();
    DB->UserUpdate(*user);
    auto dlg = Open(*user);
    // Deleted by another program while the dialog is open.
    TOtherProgram other;
    other.Exec(QStringLiteral("DELETE FROM devices WHERE UserID = %1; DELETE FROM users WHERE ID = %1").arg(user->ID()));
    Retype(EditOf(dlg.get(), "EditFirstName"), "Changed");
    Settle();
    QString told;
    const TDialogAnswer answer = TDialogAnswer::Run([&](QWidget& box) {
        told = box.findChild<QLabel*>("qt_msgbox_label") ? box.findChild<QLabel*>("qt_msgbox_label")->text() : QString();
        box.close();
    });
    dlg->findChild<QPushButton*>("ButtonOk")->click();
    EXPECT_TRUE(dlg->isVisible()) << "the dialog stays open";
    EXPECT_EQ(told, "The user could not be saved.\n\nThe user \"Anna Berg\" no longer exists in the database.");
    EXPECT_EQ(user->FirstName(), "Anna") << "the caller's user is as it was";
    EXPECT_EQ(EditOf(dlg.get(), "EditFirstName")->text(), "Changed") << "what was typed is kept";
}

// Every field is as high as its font asks, so that no letter loses its bottom (j, p, g in the
// Korean and Chinese fonts, which are taller than the designed 21 pixels allow), and the dialog
// keeps the buttons below the device list.
TEST_F(UserEditDialog, FieldsAreAsHighAsTheirFontInEveryLanguage)
{
    // The program's style and font are held for the whole loop so sizes are measured as the
    // program draws them; language 1 is switched back at the end so later tests start from it.
    const TextsFit::TProgramStyle style;
    const TvApplicationFont font;
    for (int language = 0; language < 6; ++language) {
        SCOPED_TRACE(TextsFit::kLanguages[language]);
        TextsFit::SwitchLanguage(language);
        auto user = ValidUser();
        user->SetFirstName(QStringLiteral("Maija"));
        user->SetEmail(QStringLiteral("example@example.org"));
        auto dlg = Open(*user);
        Settle();
        QList<QWidget*> fields;
        for (QLineEdit* e : dlg->findChildren<QLineEdit*>())
            fields << e;
        for (QComboBox* c : dlg->findChildren<QComboBox*>())
            fields << c;
        // At least 14 fields must be found, so a lookup that finds none can't pass with nothing
        // checked.
        ASSERT_GE(fields.size(), 14);
        for (const QWidget* w : fields) {
            // Hidden fields, and a line edit a combo box holds inside it, are skipped; every other
            // field is checked against its size hint and the 21-pixel floor.
            if (!w->isVisibleTo(dlg.get()) || qobject_cast<const QLineEdit*>(w->parentWidget()))
                continue;
            EXPECT_GE(w->height(), w->sizeHint().height()) << w->objectName().toStdString() << " is lower than its font";
            EXPECT_GE(w->height(), 21) << w->objectName().toStdString();
        }
        const QWidget* list = dlg->findChild<QWidget*>(QStringLiteral("frDeviceList"));
        const QWidget* ok = dlg->findChild<QPushButton*>(QStringLiteral("ButtonOk"));
        // The bottom edge of the device list must be at or above the top of OK.
        EXPECT_LE(list->mapTo(dlg.get(), QPoint(0, list->height())).y(), ok->mapTo(dlg.get(), QPoint(0, 0)).y()) << "the buttons cover the list";
        EXPECT_TRUE(dlg->rect().contains(QRect(ok->mapTo(dlg.get(), QPoint(0, 0)), ok->size())));
        dlg.reset();
    }
    TextsFit::SwitchLanguage(1);
}

// The date lists (Birthdate, Diabetic since) show their hint ("Giorno" in Italian) and every item
// whole beside the drop-down arrow, in every language, and the lists of one date do not overlap.
TEST_F(UserEditDialog, DateListsShowTheirHintAndItemsWholeInEveryLanguage)
{
    const TextsFit::TProgramStyle style;
    const TvApplicationFont font;
    for (int language = 0; language < 6; ++language) {
        SCOPED_TRACE(TextsFit::kLanguages[language]);
        TextsFit::SwitchLanguage(language);
        auto user = ValidUser();
        // Both dates are cleared so each list has index -1 and draws its hint instead of an item.
        user->SetBirthdate(QString());
        user->SetDiabeticSince(QString());
        auto dlg = Open(*user);
        Settle();
        // A screenshot per language is saved to look at by eye; it asserts nothing.
        SaveShot(dlg->grab().toImage(),
            QStringLiteral("useredit-dates-%1").arg(QString::fromLatin1(TextsFit::kLanguages[language])));
        for (const char* frame : {"frDateBirth", "frDateDiabeticSince"}) {
            SCOPED_TRACE(frame);
            auto* date = dlg->findChild<TfrDate*>(QString::fromLatin1(frame));
            ASSERT_TRUE(date);
            for (TCombobox* list : {date->ComboBoxY(), date->ComboBoxM(), date->ComboBoxD()}) {
                SCOPED_TRACE(list->objectName().toStdString());
                ASSERT_EQ(list->currentIndex(), -1) << "the hint shows while nothing is chosen";
                // The text area is asked of the style for a framed, non-editable combo, the part
                // left of the arrow; each item must fit it, and the hint with its 4-pixel offset.
                QStyleOptionComboBox option;
                option.initFrom(list);
                option.frame = true;
                option.editable = false;
                option.subControls = QStyle::SC_All;
                const QRect field =
                    list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
                const QFontMetrics metrics(list->font());
                // The hint is drawn 4 pixels into the field.
                EXPECT_LE(metrics.horizontalAdvance(list->TextHint()) + 4, field.width())
                    << "hint \"" << list->TextHint().toStdString() << "\" is cut";
                for (int i = 0; i < list->count(); ++i)
                    EXPECT_LE(metrics.horizontalAdvance(list->itemText(i)), field.width())
                        << "\"" << list->itemText(i).toStdString() << "\" is cut";
                EXPECT_TRUE(date->rect().contains(list->geometry())) << "the list leaves its frame";
            }
            // All three pairs of lists are compared, since no two may overlap.
            EXPECT_FALSE(date->ComboBoxY()->geometry().intersects(date->ComboBoxM()->geometry()));
            EXPECT_FALSE(date->ComboBoxM()->geometry().intersects(date->ComboBoxD()->geometry()));
            EXPECT_FALSE(date->ComboBoxY()->geometry().intersects(date->ComboBoxD()->geometry()));
            EXPECT_TRUE(dlg->rect().contains(QRect(date->mapTo(dlg.get(), QPoint(0, 0)), date->size())))
                << "the date leaves the dialog";
        }
        dlg.reset();
    }
    TextsFit::SwitchLanguage(1);
}

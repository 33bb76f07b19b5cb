// The edit dialog's view model through the router: its own copy of the user, all-or-nothing saves,
// targets that do not drift, and the number checks the dialog's marks rest on.
#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "model/_svc.i18n.h"
#include "platform/DateTime.h"
#include "platform/Exception.h"
#include "support/FixtureSubscriptions.h"
#include "support/UnitsFixture.h"
#include "viewmodel/vm.User.EditDlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {


// Builds a user that is not stored yet, so its ID stays 0 until a save; the targets are whole
// numbers, and the defaults 70 and 180 are what the target cases below show as 3.9 and 10.0 under
// unit 1.
std::unique_ptr<TUser> NewUser(int AHypo = 70, int AHyper = 180)
{
    auto u = std::make_unique<TUser>();
    u->SetFirstName(QStringLiteral("Anna"));
    u->SetLastName(QStringLiteral("Berg"));
    u->SetHeight(QStringLiteral("170"));
    u->SetWeight(QStringLiteral("60"));
    u->SetBirthdate(DateTimeToText(EncodeDate(1980, 5, 4)));
    u->SetDiabeticSince(DateTimeToText(EncodeDate(2001, 1, 2)));
    u->SetHypo(AHypo);
    u->SetHyper(AHyper);
    return u;
}

// A device is new or known by its ID code alone: the save test stores another user with "OLD1"
// first, so only "NEW1" counts as new.
std::unique_ptr<TDevice> NewDevice(const QString& AIDCode)
{
    auto d = std::make_unique<TDevice>();
    d->SetModel(0x21);
    d->SetDeviceIDCode(AIDCode);
    return d;
}

// What the form would hand over for an unchanged user.
TUserEditValues Unchanged(const TvmUserEditDlg& AVm)
{
    // Copies every text the view model shows, so Update gets exactly what was opened; SerialNos is
    // filled in device order, so entry i is the serial number of device i.
    TUserEditValues v;
    v.FirstName = AVm.FirstName();
    v.LastName = AVm.LastName();
    v.Email = AVm.Email();
    v.Phonenumber = AVm.Phonenumber();
    v.Gender = AVm.Gender();
    v.BirthDate = AVm.BirthDate();
    v.Height = AVm.Height();
    v.HeightUnit = AVm.HeightUnit();
    v.Weight = AVm.Weight();
    v.WeightUnit = AVm.WeightUnit();
    v.DiabetesType = AVm.DiabetesType();
    v.DiabeticSince = AVm.DiabeticSince();
    v.Hypo = AVm.Hypo();
    v.Hyper = AVm.Hyper();
    for (int i = 0; i < AVm.DevicesCount(); ++i)
        v.SerialNos.push_back(AVm.DeviceSerialNo(i));
    return v;
}

// The option is set before the key is sent, so whatever reacts to enLanguageChanged reads the new
// language; the Finnish cases depend on this to expect a comma separator.
void SetLanguage(TI18nCode ACode)
{
    DB->Option().SetLanguage(TI18nCodeHelper::ToInteger(ACode));
    MsgRouter->Notify(enLanguageChanged);
}

// The program's units, with the dialog replaced by AOpen and the keys sent recorded.
struct TFixture
{
    explicit TFixture(std::function<bool(TvmUserEditDlg&, bool)> AOpen = {})
    {
        Vm().SetOnOpen([this, AOpen](bool AFocus) {
            Opened.push_back(AFocus);
            return AOpen ? AOpen(Vm(), AFocus) : true;
        });
        Subscriptions.On(enUserUpdated, [this](qint64 AUserID) { Updated.push_back(AUserID); });
    }
    // Fetched anew on each call and only valid while some TFixture's Units is alive; the cases
    // that loop build a new fixture each time and call this again.
    static TvmUserEditDlg& Vm() { return *VMList->Get<TvmUserEditDlg>(); }

    TUnitsFixture Units;
    std::vector<bool> Opened;
    std::vector<qint64> Updated;
    TFixtureSubscriptions Subscriptions;
};

} // namespace

// Both keys open the same dialog, and the flag passed in says whether the low target gets focus
// (false, then true). The router's answer is the dialog's own result, and without Update nothing
// is saved, so the ID stays 0.
TEST(UserEditViewModel, OpensThroughEitherKeyAndAnswersWithTheDialogsResult)
{
    bool confirm = false;
    TFixture fixture([&](TvmUserEditDlg&, bool) { return confirm; });
    auto user = NewUser();
    EXPECT_FALSE(MsgRouter->Excute(enUserEditDlgOpen, user.get()));
    confirm = true;
    EXPECT_TRUE(MsgRouter->Excute(enUserEditHypoHyperDlgOpen, user.get()));
    EXPECT_EQ(fixture.Opened, (std::vector<bool>{false, true})) << "the second opening focuses the low target";
    EXPECT_TRUE(fixture.Updated.empty()) << "nothing was saved";
    EXPECT_EQ(user->ID(), 0);
}

// The save inside the dialog must hand the caller's object its new ID and give its devices that
// user key and their own IDs, because later readings are filed under them.
TEST(UserEditViewModel, ANewUsersSaveGivesTheCallersObjectAndDeviceTheirKeys)
{
    TFixture fixture([](TvmUserEditDlg& vm, bool) {
        EXPECT_TRUE(vm.DeviceIsNew(0));
        EXPECT_FALSE(vm.DeviceIsNew(1));
        TUserEditValues v = Unchanged(vm);
        v.SerialNos = {QStringLiteral("S-NEW"), QStringLiteral("S-OLD")};
        vm.Update(v);
        return true;
    });
    auto other = NewUser();
    other->Devices().push_back(NewDevice("OLD1"));
    DB->UserUpdate(*other);

    auto user = NewUser();
    user->Devices().push_back(NewDevice("NEW1"));
    user->Devices().push_back(NewDevice("OLD1"));   // its ID code is known to the store already
    ASSERT_TRUE(MsgRouter->Excute(enUserEditDlgOpen, user.get()));
    ASSERT_GT(user->ID(), 0);
    EXPECT_EQ(user->Devices()[0]->UserID(), user->ID()) << "the download's readings go under this key";
    EXPECT_GT(user->Devices()[0]->ID(), 0);
    EXPECT_EQ(user->Devices()[0]->SerialNo(), "S-NEW");
    EXPECT_EQ(fixture.Updated, std::vector<qint64>{user->ID()});
    auto stored = TDB::Get<TUser>(user->ID(), false);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->Devices().size(), 2u);
    EXPECT_EQ(stored->Devices()[1]->SerialNo(), "S-OLD") << "each device keeps its own serial number";
}

// The dialog edits its own copy of the user: the caller's object is freed while the dialog is
// open, yet the save still reaches the store under the same ID.
TEST(UserEditViewModel, TheCallersObjectMayBeFreedWhileTheDialogIsOpen)
{
    auto stored = NewUser();
    std::unique_ptr<TUser> shown;
    TFixture fixture([&](TvmUserEditDlg& vm, bool) {
        shown.reset();   // a download replaced the user on the page meanwhile
        TUserEditValues v = Unchanged(vm);
        v.Phonenumber = QStringLiteral("555-0100");
        vm.Update(v);
        return true;
    });
    DB->UserUpdate(*stored);
    shown = TDB::Get<TUser>(stored->ID(), false);
    ASSERT_TRUE(MsgRouter->Excute(enUserEditDlgOpen, shown.get()));
    EXPECT_EQ(TDB::Get<TUser>(stored->ID(), false)->Phonenumber(), "555-0100");
    EXPECT_EQ(fixture.Updated, std::vector<qint64>{stored->ID()});
}

// Each case saves three times in a row. A target whose text was left as shown keeps its stored
// integer, so 70 shown as 3.9 stays 70 instead of being converted back, and only edited text such
// as "4.0" becomes a new value (72).
TEST(UserEditViewModel, UntouchedTargetsKeepTheirStoredValue)
{
    struct TCase { TI18nCode language; int unit; QString hypo; QString hyper; int storedHypo; int storedHyper; };
    const TCase cases[] = {
        {TI18nCode::icEnglish, 1, {}, {}, 70, 180},           // shown as 3.9 and 10.0: kept, no drift
        {TI18nCode::icEnglish, 1, "4.0", {}, 72, 180},        // a changed text is converted
        {TI18nCode::icFinnish, 1, "3,9", "10,5", 70, 190},    // 3,9 is the text shown: kept
        {TI18nCode::icEnglish, 0, "80", {}, 80, 180},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.language) << ", unit " << c.unit << ", " << c.hypo.toStdString()
                                        << " / " << c.hyper.toStdString());
        TFixture fixture;
        SetLanguage(c.language);
        DB->Option().SetGlucoseUnit(TGlucoseUnitHelper::Create(c.unit));
        auto user = NewUser(70, 180);
        DB->UserUpdate(*user);
        // Repeating open and save would show any rounding that adds up over rounds; one round
        // could hide it.
        for (int round = 0; round < 3; ++round) {
            MsgRouter->Excute(enUserEditDlgOpen, user.get());
            TvmUserEditDlg& vm = TFixture::Vm();
            TUserEditValues v = Unchanged(vm);
            if (!c.hypo.isEmpty())
                v.Hypo = c.hypo;
            if (!c.hyper.isEmpty())
                v.Hyper = c.hyper;
            vm.Update(v);
        }
        const auto stored = TDB::Get<TUser>(user->ID(), false);
        EXPECT_EQ(stored->Hypo(), c.storedHypo);
        EXPECT_EQ(stored->Hyper(), c.storedHyper);
    }
}

// Each case changes the first name together with one bad field, so a save that stopped partway
// would show up as "Changed".
TEST(UserEditViewModel, AValueThatDoesNotConvertChangesNothing)
{
    struct TCase { const char* name; std::function<void(TUserEditValues&)> change; };
    const TCase cases[] = {
        {"target only a separator", [](TUserEditValues& v) { v.Hypo = QStringLiteral("."); }},
        {"target not a number", [](TUserEditValues& v) { v.Hyper = QStringLiteral("abc"); }},
        {"decimal height in cm", [](TUserEditValues& v) { v.Height = QStringLiteral("5.5"); }},
        {"empty weight", [](TUserEditValues& v) { v.Weight.clear(); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFixture fixture;
        DB->Option().SetGlucoseUnit(TGlucoseUnit::guMmolL);
        auto user = NewUser();
        DB->UserUpdate(*user);
        MsgRouter->Excute(enUserEditDlgOpen, user.get());
        TvmUserEditDlg& vm = TFixture::Vm();
        TUserEditValues v = Unchanged(vm);
        v.FirstName = QStringLiteral("Changed");
        c.change(v);
        // A conversion failure throws before anything is applied: the view model, the caller's
        // object and the store keep "Anna", and no update key is sent.
        EXPECT_THROW(vm.Update(v), EConvertError);
        EXPECT_EQ(vm.FirstName(), "Anna");
        EXPECT_EQ(user->FirstName(), "Anna");
        EXPECT_EQ(TDB::Get<TUser>(user->ID(), false)->FirstName(), "Anna");
        EXPECT_TRUE(fixture.Updated.empty());
    }
}

// The user is deleted from the store after the dialog opened, so saving the view model's copy
// fails.
TEST(UserEditViewModel, AFailedSaveLeavesTheUserAsItWas)
{
    TFixture fixture;
    auto user = NewUser();
    user->Devices().push_back(NewDevice("DEV1"));
    DB->UserUpdate(*user);
    const qint64 id = user->ID();
    MsgRouter->Excute(enUserEditDlgOpen, user.get());
    TvmUserEditDlg& vm = TFixture::Vm();
    DB->UserDelete(id);   // gone behind the dialog's back: saving the stale copy must fail
    TUserEditValues v = Unchanged(vm);
    v.FirstName = QStringLiteral("Changed");
    v.SerialNos = {QStringLiteral("S-1")};
    // After the failure the view model still has the old name and an empty serial number, and the
    // caller's object keeps its ID, so nothing is half applied. The store check shows the failed
    // save did not insert the user again.
    EXPECT_ANY_THROW(vm.Update(v));
    EXPECT_EQ(vm.FirstName(), "Anna");
    EXPECT_EQ(vm.DeviceSerialNo(0), "");
    EXPECT_EQ(user->FirstName(), "Anna");
    EXPECT_EQ(user->ID(), id);
    EXPECT_TRUE(fixture.Updated.empty());
    EXPECT_FALSE(TDB::Get<TUser>(id, false)) << "the deleted user is not brought back";
}

// Whole numbers are plain digits. Decimals allow one separator, the one the language uses, and a
// trailing "5." is accepted, but "1e3", "-3" and empty text are not. The height check with 0
// follows the whole-number check, and the weight check with 1 follows the decimal check. A target
// needs a whole number under unit 0 and a decimal under unit 1, so "3.9" is valid only under unit
// 1.
TEST(UserEditViewModel, NumberChecksFollowTheUnitAndTheSeparatorShown)
{
    // One fixture serves every case; each case sets its own language and unit first.
    TFixture fixture;
    struct TCase { TI18nCode language; int glucoseUnit; QString text; bool whole; bool decimal; bool target; };
    const TCase cases[] = {
        {TI18nCode::icEnglish, 0, "170", true, true, true},
        {TI18nCode::icEnglish, 0, "", false, false, false},
        {TI18nCode::icEnglish, 0, "3.9", false, true, false},
        {TI18nCode::icEnglish, 1, "3.9", false, true, true},
        {TI18nCode::icEnglish, 1, ".", false, false, false},
        {TI18nCode::icEnglish, 1, "5.", false, true, true},
        {TI18nCode::icEnglish, 1, "1.2.3", false, false, false},
        {TI18nCode::icEnglish, 1, "3,9", false, false, false},
        {TI18nCode::icEnglish, 1, "1e3", false, false, false},
        {TI18nCode::icEnglish, 1, "-3", false, false, false},
        {TI18nCode::icFinnish, 1, "3,9", false, true, true},
        {TI18nCode::icFinnish, 1, "3.9", false, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.language) << " " << c.text.toStdString() << " unit " << c.glucoseUnit);
        SetLanguage(c.language);
        DB->Option().SetGlucoseUnit(TGlucoseUnitHelper::Create(c.glucoseUnit));
        const std::string name = c.text.toStdString();
        EXPECT_EQ(TvmUserEditDlg::TextIsWholeNumber(c.text), c.whole) << name;
        EXPECT_EQ(TvmUserEditDlg::TextIsDecimalNumber(c.text), c.decimal) << name;
        EXPECT_EQ(TvmUserEditDlg::HeightIsValid(c.text, 0), c.whole) << name;
        EXPECT_EQ(TvmUserEditDlg::WeightIsValid(c.text, 1), c.decimal) << name;
        EXPECT_EQ(TFixture::Vm().TargetIsValid(c.text), c.target) << name << " unit " << c.glucoseUnit;
    }
}

// The user view model's texts and the card's view model, driven through the router as the
// program drives them.
#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "model/_svc.i18n.h"
#include "model/m.Measurements.Glucose.Adapter.h"
#include "platform/DateTime.h"
#include "platform/Exception.h"
#include "platform/Format.h"
#include "support/UnitsFixture.h"
#include "viewmodel/vm.User.Info.h"
#include "viewmodel/vm.User.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {


// An NFC ID code carrying the serial number "SN1234567890".
const QString kNfcIDCode = QStringLiteral("0B0C0E534E31323334353637383930");

// Builds one device; the serial number and sync date default to empty strings, which the device
// tests read as no serial given and never synchronised.
std::unique_ptr<TDevice> Device(int AModel, const QString& AIDCode, const QString& ASerialNo = {},
                                const QString& ASyncDate = {})
{
    auto d = std::make_unique<TDevice>();
    d->SetModel(AModel);
    d->SetDeviceIDCode(AIDCode);
    d->SetSerialNo(ASerialNo);
    d->SetSyncDate(ASyncDate);
    return d;
}

// The values every expected text is traced from: gender 0, height unit 0 (cm), weight unit 1 (lb),
// diabetes type 1, and hypo 70 and hyper 200 in mg/dL.
std::unique_ptr<TUser> SampleUser()
{
    auto u = std::make_unique<TUser>();
    u->SetFirstName(QStringLiteral("Anna"));
    u->SetLastName(QStringLiteral("Berg"));
    u->SetEmail(QStringLiteral("anna@berg.se"));
    u->SetGender(0);
    u->SetBirthdate(DateTimeToText(EncodeDate(1980, 2, 29)));
    u->SetHeight(QStringLiteral("170"));
    u->SetHeightUnit(0);
    u->SetWeight(QStringLiteral("5.5"));
    u->SetWeightUnit(1);
    u->SetDiabetesType(1);
    u->SetHypo(70);
    u->SetHyper(200);
    return u;
}

// Saves the user through DB and returns its ID as read after the update, the value the router
// messages below carry.
qint64 Store(TUser& AUser)
{
    DB->UserUpdate(AUser);
    return AUser.ID();
}

// The plain view model over a user handed to it, as the descendants hold theirs.
class TvmUserUnderTest : public TvmUser
{
public:
    // The base is given TNoHook, unlike the instance VMList holds, whose preferences hook is
    // checked further down.
    TvmUserUnderTest() : TvmUser(TNoHook{}) {}
    // Move-assignment frees the previously held user, so each case works on its own copy.
    void Hold(std::unique_ptr<TUser> AUser) { FUser = std::move(AUser); }
    // Dereferences FUser unchecked, so it may only follow a Hold.
    TUser& Held() { return *FUser; }
};

// In these tests unit 0 shows mg/dL and unit 1 mmol/L.
void SetUnit(int AUnit) { DB->Option().SetGlucoseUnit(TGlucoseUnitHelper::Create(AUnit)); }

// enLanguageChanged goes out only after both options are stored, so a handler reacting to it sees
// the new language and date format together.
void SetLanguage(TI18nCode ACode, TDateFormat AFormat)
{
    DB->Option().SetLanguage(TI18nCodeHelper::ToInteger(ACode));
    DB->Option().SetDateFormat(static_cast<int>(AFormat));
    MsgRouter->Notify(enLanguageChanged);
}

} // namespace

// The language is English with year, month and day order, so the sample's birth date is expected
// as "1980/02/29" and the empty last update adds nothing to the summary.
TEST(UserViewModel, TextsOfTheFields)
{
    TUnitsFixture fixture;
    SetLanguage(TI18nCode::icEnglish, TDateFormat::dfYMD);
    TvmUserUnderTest vm;
    // Before Hold no user is assigned, and a text read raises EInvalidOperation rather than
    // returning an empty string.
    EXPECT_FALSE(vm.UserAssgiend());
    EXPECT_THROW(vm.FullName(), EInvalidOperation) << "no user, no texts";
    vm.Hold(SampleUser());
    ASSERT_TRUE(vm.UserAssgiend());

    // A case may change the held user before its read; an empty change reads the sample as it is.
    // As worked values: gender 0 reads "Female" and 1 "Male", diabetes type 1 reads "Other", 0
    // "Insulin-Dependent" and 7 nothing. An empty height still yields the blank and the unit. An
    // unreadable birth date falls back to today's date while an empty one yields "". The summary
    // joins gender, birth date and diabetes type with " | " and ends in "Last update - " with
    // nothing after it, as no device has synchronised.
    struct TCase { const char* name; std::function<void(TUser&)> change; std::function<QString()> read; QString expected; };
    const TCase cases[] = {
        {"full name", {}, [&] { return vm.FullName(); }, "Anna Berg"},
        {"gender", {}, [&] { return vm.GenderStr(); }, "Female"},
        {"male", [](TUser& u) { u.SetGender(1); }, [&] { return vm.GenderStr(); }, "Male"},
        {"height", {}, [&] { return vm.HeightStr(); }, "170 cm"},
        {"empty height keeps the unit after a blank", [](TUser& u) { u.SetHeight(QString()); },
         [&] { return vm.HeightStr(); }, " cm"},
        {"height in feet", [](TUser& u) { u.SetHeight("5.6"); u.SetHeightUnit(1); }, [&] { return vm.HeightStr(); }, "5.6 ft"},
        {"weight", {}, [&] { return vm.WeightStr(); }, "5.5 lb"},
        {"diabetes type", {}, [&] { return vm.DiabetesTypeStr(); }, "Other"},
        {"insulin dependent", [](TUser& u) { u.SetDiabetesType(0); }, [&] { return vm.DiabetesTypeStr(); }, "Insulin-Dependent"},
        {"unknown diabetes type", [](TUser& u) { u.SetDiabetesType(7); }, [&] { return vm.DiabetesTypeStr(); }, ""},
        {"leap-day birth date", {}, [&] { return vm.BirthDateStr(); }, "1980/02/29"},
        {"empty birth date", [](TUser& u) { u.SetBirthdate(QString()); }, [&] { return vm.BirthDateStr(); }, ""},
        {"malformed birth date is today", [](TUser& u) { u.SetBirthdate("19xx-01-01"); },
         [&] { return vm.BirthDateStr(); }, FormatDateTime(i18n->DateFmt(), Date())},
        {"empty diabetic since", {}, [&] { return vm.DiabeticSinceStr(); }, ""},
        {"target in mg/dL", {}, [&] { return vm.TargetGlucose(); }, "70 ~ 200 mg/dL"},
        {"never synchronised", {}, [&] { return vm.LastUpdateStr(); }, ""},
        {"summary line", {}, [&] { return vm.UserInfoStr(); }, "Female | 1980/02/29 | Other | Last update - "},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh sample before every case, so a change made by one case (such as gender 1) never
        // carries into the next.
        vm.Hold(SampleUser());
        if (c.change)
            c.change(vm.Held());
        EXPECT_EQ(c.read(), c.expected);
    }
}

TEST(UserViewModel, TargetsFollowTheDisplayUnitAndLanguage)
{
    TUnitsFixture fixture;
    TvmUserUnderTest vm;
    vm.Hold(SampleUser());
    // The same 70 and 200 mg/dL read as 3.9 and 11.1 in mmol/L; Finnish writes the decimal comma.
    struct TCase { TI18nCode language; int unit; QString target; };
    const TCase cases[] = {
        {TI18nCode::icEnglish, 0, "70 ~ 200 mg/dL"},
        {TI18nCode::icEnglish, 1, "3.9 ~ 11.1 mmol/L"},
        {TI18nCode::icFinnish, 1, "3,9 ~ 11,1 mmol/L"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.language) << " unit " << c.unit);
        // The held user is never reloaded between cases, so the text follows the two options
        // alone.
        SetLanguage(c.language, TDateFormat::dfDMY);
        SetUnit(c.unit);
        EXPECT_EQ(vm.TargetGlucose(), c.target);
    }
}

TEST(UserViewModel, TargetWritesConvertToMgdLAndRefuseWhatIsNoNumber)
{
    TUnitsFixture fixture;
    SetLanguage(TI18nCode::icEnglish, TDateFormat::dfYMD);
    TvmUserUnderTest vm;
    // In mg/dL only whole numbers are accepted, so "8.5" and "" raise EConvertError. A refused
    // write leaves the sample's 70. In mmol/L "3.9" is stored as 71 and "11.1" as 200.
    struct TCase { int unit; QString text; bool raises; int stored; };
    const TCase cases[] = {
        {0, "85", false, 85},
        {0, "8.5", true, 70},
        {0, "", true, 70},
        {1, "3.9", false, 71},   // the conversion adds 0.05 before truncating
        {1, "11.1", false, 200},
        {1, ".", true, 70},
        {1, "abc", true, 70},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.unit << " " << c.text.toStdString());
        // A fresh sample each case, so 70 is what a refused write must leave behind.
        vm.Hold(SampleUser());
        // The unit is set before SetHypo, since the text is read in the display unit in force at
        // the time of the call.
        SetUnit(c.unit);
        if (c.raises) {
            EXPECT_THROW(vm.SetHypo(c.text), EConvertError);
        } else {
            EXPECT_NO_THROW(vm.SetHypo(c.text));
        }
        EXPECT_EQ(vm.Held().Hypo(), c.stored);
    }
}

TEST(UserViewModel, DevicesByIndex)
{
    TUnitsFixture fixture;
    SetLanguage(TI18nCode::icEnglish, TDateFormat::dfYMD);
    TvmUserUnderTest vm;
    auto user = SampleUser();
    // No serial is given, so the serial number can only come from the NFC ID code.
    user->Devices().push_back(Device(0x24, kNfcIDCode));
    // This device synchronised later than the third one, so it is the one LastUpdateStr reports.
    user->Devices().push_back(Device(0x21, "AAAA01", "MY-METER", DateTimeToText(EncodeDateTime(2024, 3, 5, 9, 30, 0, 0))));
    user->Devices().push_back(Device(0x11, "BBBB02", {}, DateTimeToText(EncodeDateTime(2024, 3, 1, 9, 30, 0, 0))));
    vm.Hold(std::move(user));

    EXPECT_EQ(vm.DevicesCount(), 3);
    EXPECT_EQ(vm.DeviceSerialNo(0), "SN1234567890") << "derived from the NFC ID code";
    EXPECT_EQ(vm.DeviceSerialNo(1), "MY-METER");
    EXPECT_EQ(vm.DeviceSerialNo(2), "") << "nothing to derive from a cable ID code";
    EXPECT_EQ(vm.DeviceProductName(0), "QX Trelliant NFC");
    EXPECT_EQ(vm.DeviceIDCodes(1), "AAAA01");
    // Only non-emptiness is checked for the model text.
    EXPECT_FALSE(vm.DeviceModelsStr(1).isEmpty());
    // The written serial replaces the empty one, so the next read returns it.
    vm.SetDeviceSerialNo(2, "X-2");
    EXPECT_EQ(vm.DeviceSerialNo(2), "X-2");
    // Valid indices are 0 to 2; both sides outside that range raise EListError.
    EXPECT_THROW(vm.DeviceSerialNo(3), EListError);
    EXPECT_THROW(vm.DeviceSerialNo(-1), EListError);
    EXPECT_EQ(vm.LastUpdateStr(), "2024/03/05") << "the latest synchronisation of any device";
}

TEST(UserViewModel, ThePlainInstanceIsRegisteredWithThePreferencesHook)
{
    TUnitsFixture fixture;
    // The instance VMList holds starts with no user assigned.
    TvmUser* plain = VMList->Get<TvmUser>();
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->UserAssgiend());
    int preferences = 0;
    plain->SetOnPreferencesChanged([&] { ++preferences; });
    TvmUserInfo* info = VMList->Get<TvmUserInfo>();
    int infoPreferences = 0;
    info->SetOnPreferencesChanged([&] { ++infoPreferences; });
    // A single notification reaches the plain instance's hook once and never the card's settable
    // hook.
    MsgRouter->Notify(enPreferencesChanged);
    EXPECT_EQ(preferences, 1);
    EXPECT_EQ(infoPreferences, 0) << "the card's view model has its own handler instead";
}

TEST(UserInfoViewModel, FollowsTheMessagesOfTheRouter)
{
    TUnitsFixture fixture;
    SetLanguage(TI18nCode::icEnglish, TDateFormat::dfYMD);
    auto stored = SampleUser();
    stored->Devices().push_back(Device(0x24, kNfcIDCode));
    // Stored with one device, which is what the final DevicesCount check expects back.
    const qint64 id = Store(*stored);
    TvmUserInfo& vm = *VMList->Get<TvmUserInfo>();
    int calls = 0;
    // The callback runs on every message that assigns, re-reads or drops the user, but not on a
    // preferences change without a user.
    vm.SetOnUserAssigned([&] { ++calls; });

    struct TStep { const char* name; std::function<void()> send; bool assigned; int calls; };
    // The steps run in order and the expectations are cumulative. Assigned brings the count to 1,
    // preferences with a user to 2, and a null meter reading drops the user at 3. Preferences
    // without a user stay at 3. Updated reloads at 4, deleted drops at 5, and an unknown ID leaves
    // no user but still calls, reaching 6. Reordering the steps changes every later count.
    const TStep steps[] = {
        {"start", [] {}, false, 0},
        {"assigned", [&] { MsgRouter->Notify(enUserAssigned, id); }, true, 1},
        {"preferences rebuild the texts", [] { MsgRouter->Notify(enPreferencesChanged); }, true, 2},
        {"meter readings drop the user", [] { MsgRouter->Notify(enGlucoseFromDevice, nullptr); }, false, 3},
        {"preferences without a user", [] { MsgRouter->Notify(enPreferencesChanged); }, false, 3},
        {"updated", [&] { MsgRouter->Notify(enUserUpdated, id); }, true, 4},
        {"deleted", [&] { MsgRouter->Notify(enUserDelted, id); }, false, 5},
        {"an ID no user has", [&] { MsgRouter->Notify(enUserAssigned, id + 100); }, false, 6},
    };
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.name);
        s.send();
        EXPECT_EQ(vm.UserAssgiend(), s.assigned);
        EXPECT_EQ(calls, s.calls);
    }

    // Re-assigned after the last step left no user.
    MsgRouter->Notify(enUserAssigned, id);
    ASSERT_TRUE(vm.UserAssgiend());
    EXPECT_EQ(vm.FullName(), "Anna Berg");
    EXPECT_EQ(vm.DevicesCount(), 1) << "the plain load brings the devices the card lists";
}

TEST(UserInfoViewModel, ASavedUserIsLoadedAfresh)
{
    TUnitsFixture fixture;
    auto stored = SampleUser();
    const qint64 id = Store(*stored);
    TvmUserInfo& vm = *VMList->Get<TvmUserInfo>();
    // The view model loads the user from the store by ID; it never holds the local `stored`
    // object.
    MsgRouter->Notify(enUserAssigned, id);
    // The local copy is renamed and saved. The view model only sees the new name through the
    // reload that enUserUpdated triggers.
    stored->SetFirstName(QStringLiteral("Britta"));
    DB->UserUpdate(*stored);
    MsgRouter->Notify(enUserUpdated, id);
    ASSERT_TRUE(vm.UserAssgiend());
    EXPECT_EQ(vm.FirstName(), "Britta");
}

// The view-model bases: which hooks are live, and the settings accessors over the settings row.
#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "model/m.Preference.h"
#include "support/FixtureSubscriptions.h"
#include "support/UnitsFixture.h"
#include "viewmodel/vm.Common.h"

#include <gtest/gtest.h>

namespace {

// A view model as the ones with the preferences hook are built.
class TvmWithPreferences : public TvmHasOption
{
public:
    TvmWithPreferences() : TvmHasOption(TOptionHook::PreferencesChanged) {}
};

// One that replaces the constructor and installs no base hook.
class TvmWithoutHooks : public TvmHasOption
{
public:
    TvmWithoutHooks() : TvmHasOption(TOptionHook::None) {}
};

class TvmWithLanguage : public Tvm
{
public:
    TvmWithLanguage() : Tvm(THook::LangChange) {}
};

// The program started, counting the language announcements.
struct TFixture
{
    TFixture()
    {
        Subscriptions.On(enLanguageChanged, [this] { ++LanguageChanges; });
    }
    TUnitsFixture Units;
    int LanguageChanges = 0;
    TFixtureSubscriptions Subscriptions;
};

} // namespace

TEST(ViewModelBase, OnlyTheNamedConstructorsInstallTheirHooks)
{
    TFixture fixture;
    TvmWithPreferences withPreferences;
    TvmWithoutHooks withoutHooks;
    TvmWithLanguage withLanguage;
    int preferences = 0, noHook = 0, language = 0, languageOnOptionModel = 0;
    withPreferences.SetOnPreferencesChanged([&] { ++preferences; });
    withPreferences.SetOnLangChange([&] { ++languageOnOptionModel; });
    withoutHooks.SetOnPreferencesChanged([&] { ++noHook; });
    withLanguage.SetOnLangChange([&] { ++language; });

    MsgRouter->Notify(enPreferencesChanged);
    MsgRouter->Notify(enLanguageChanged);
    EXPECT_EQ(preferences, 1);
    EXPECT_EQ(noHook, 0);
    EXPECT_EQ(language, 1);
    EXPECT_EQ(languageOnOptionModel, 0) << "a view model with settings never hears the language hook";
}

TEST(ViewModelBase, LanguageIsSavedAndAnnouncedOnlyWhenItChanges)
{
    TFixture fixture;
    TvmWithoutHooks vm;
    struct TCase { int lcid; int storedCode; int readBack; int changes; };
    const TCase cases[] = {
        {1033, 1, 1033, 0},   // already English: nothing saved, nothing sent
        {1035, 3, 1035, 1},
        {1035, 3, 1035, 1},   // the same again: no message
        {1042, 0, 1042, 2},
        {9999, 1, 1033, 3},   // an unknown identifier stores English
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.lcid);
        vm.SetLanguage(c.lcid);
        EXPECT_EQ(vm.Option().Language(), c.storedCode);
        EXPECT_EQ(vm.Language(), c.readBack);
        EXPECT_EQ(fixture.LanguageChanges, c.changes);
    }
    // Saved, not only held in memory.
    TDB again(1);
    EXPECT_EQ(again.Option().Language(), 1);
}

// A language that cannot be saved does not take effect: the failure reaches the caller, the row
// in memory keeps the old language, and nothing is announced.
TEST(ViewModelBase, LanguageThatCannotBeSavedIsNeitherChangedNorAnnounced)
{
    TFixture fixture;
    TvmWithoutHooks vm;
    {
        TSQLiteDatabase db("db.s3db");
        db.ExecSQL("CREATE TRIGGER refuse_insert BEFORE INSERT ON option BEGIN SELECT RAISE(ABORT, 'disk full'); END;"
                   "CREATE TRIGGER refuse_update BEFORE UPDATE ON option BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    }
    EXPECT_THROW(vm.SetLanguage(1035), ESQLiteException);
    EXPECT_EQ(vm.Option().Language(), 1);
    EXPECT_EQ(vm.Language(), 1033);
    EXPECT_EQ(fixture.LanguageChanges, 0);
    EXPECT_EQ(i18n->Code(), TI18nCode::icEnglish);

    TSQLiteDatabase("db.s3db").ExecSQL("DROP TRIGGER refuse_insert; DROP TRIGGER refuse_update");
    vm.SetLanguage(1035);
    EXPECT_EQ(fixture.LanguageChanges, 1);
    EXPECT_EQ(TDB(1).Option().Language(), 3);
}

TEST(ViewModelBase, TargetTextsFollowTheUnitAndTheLanguagesSeparator)
{
    TFixture fixture;
    TvmWithoutHooks vm;
    vm.Option().SetHypo(70);
    vm.Option().SetHyper(200);

    vm.SetGlucoseUnit(TGlucoseUnit::guMgdL);
    EXPECT_EQ(vm.HypoStr(), "70");
    EXPECT_EQ(vm.GlucoseUnitStr(), "mg/dL");
    vm.SetHyperStr("180");
    EXPECT_EQ(vm.Option().Hyper(), 180);
    EXPECT_THROW(vm.SetHyperStr("abc"), Exception);
    EXPECT_EQ(vm.Option().Hyper(), 180) << "a refused text keeps the old value";

    vm.SetGlucoseUnit(TGlucoseUnit::guMmolL);
    EXPECT_EQ(vm.GlucoseUnitStr(), "mmol/L");
    EXPECT_EQ(vm.HypoStr(), "3.9");
    vm.SetHypoStr("3.9");
    EXPECT_EQ(vm.Option().Hypo(), 71) << "0.05 is added before the product is truncated";

    vm.SetLanguage(1035);   // Finnish writes a decimal comma
    vm.Option().SetHypo(70);
    EXPECT_EQ(vm.HypoStr(), "3,9");

    vm.SetGlucoseUnit(TGlucoseUnitHelper::Create(7));   // no such unit: the defaults
    vm.SetHypoStr("whatever");
    vm.SetHyperStr("whatever");
    EXPECT_EQ(vm.Option().Hypo(), 70);
    EXPECT_EQ(vm.Option().Hyper(), 200);
}

TEST(ViewModelBase, SettingsAccessorsReadTheLiveRow)
{
    TFixture fixture;
    TvmWithoutHooks one, other;
    one.SetPasswordUse(true);
    EXPECT_TRUE(other.PasswordUse());
    other.Option().SetPasswordUse(2);
    EXPECT_FALSE(one.PasswordUse()) << "only 1 means in use";
    one.SetPassword("s3cret");
    EXPECT_EQ(other.Password(), "s3cret");
    EXPECT_NE(other.Option().Password(), "s3cret") << "stored enciphered";

    int layoutChanges = 0;
    TFixtureSubscriptions counter;
    counter.On(enChartLayoutChanged, [&] { ++layoutChanges; });
    one.SetChartLayout(TChartLayout::clTab);
    one.SetChartLayout(TChartLayout::clTab);
    EXPECT_EQ(other.ChartLayout(), TChartLayout::clTab);
    EXPECT_EQ(layoutChanges, 1);
    one.SetXAxisAutorange(true);
    EXPECT_TRUE(other.XAxisAutorange());
    EXPECT_TRUE(fixture.Units.Db().Option().ChartSettings().contains("AutoRangeX=True"));
}

// Every view model of the program is off the router before its destructors run: the registry ends
// its subscriptions first, so no message sent while its members go (by a closure freed with them)
// reaches a handler that uses them.
TEST(ViewModelBase, EveryViewModelIsOffTheRouterBeforeItsDestructorsRun)
{
    TUnitsFixture units;
    const QStringList names = VMList->Keys();
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        TObject* vm = VMList->Find(name);
        ASSERT_NE(vm, nullptr);
        vm->BeforeDestruction();   // what the registry runs before it frees the view model
        const int ended = MsgRouter->HandlerCount();
        VMList->Remove(name);
        EXPECT_EQ(MsgRouter->HandlerCount(), ended) << "handlers left on the router for its destructors";
    }
}

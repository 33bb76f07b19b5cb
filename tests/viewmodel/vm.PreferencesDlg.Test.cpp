// The preferences view model through the router: the order in which values are stored and the
// change messages sent, untouched targets, the target executor, and the password at next start.
#include "viewmodel/vm.PreferencesDlg.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "model/_svc.i18n.h"
#include "platform/Exception.h"
#include "support/FixtureSubscriptions.h"
#include "support/UnitsFixture.h"

#include <gtest/gtest.h>

namespace {


// Records each change message with the settings row as it stands at that moment.
class PreferencesStore : public ::testing::Test
{
protected:
    PreferencesStore()
    {
        for (const auto& key : {enLanguageChanged, enPreferencesChanged, enChartLayoutChanged}) {
            FSubscriptions.On(key, [this, key] {
                const TOption& o = DB->Option();
                Log << QStringLiteral("%1 lang=%2 fmt=%3 unit=%4 i18nfmt=%5")
                           .arg(key.Name())
                           .arg(o.Language())
                           .arg(o.DateFormat())
                           .arg(TGlucoseUnitHelper::ToInteger(o.GlucoseUnit()))
                           .arg(i18n->DateFmt());
            });
        }
    }

    TvmPreferencesDlg& Vm() const { return *VMList->Get<TvmPreferencesDlg>(); }
    TPreferencesInput Current() const
    {
        TPreferencesInput in;
        in.Lcid = Vm().Language();
        in.DateFmt = Vm().DateFmt();
        in.GlucoseUnit = Vm().GlucoseUnit();
        in.PasswordUse = Vm().PasswordUse();
        in.Password = Vm().Password();
        in.ChartLayout = Vm().ChartLayout();
        return in;
    }
    // What the dialog's opener does around the dialog.
    bool Open(const std::function<bool()>& ADialog)
    {
        Vm().SetOnOpen(ADialog);
        MsgRouter->Notify(enPreferencesDlgOpen);
        Vm().SetOnOpen(nullptr);
        return true;
    }

    TUnitsFixture Fixture;
    QStringList Log;

private:
    TFixtureSubscriptions FSubscriptions;
};

} // namespace

TEST_F(PreferencesStore, LanguageChangeSendsItsMessagesInOrder)
{
    ASSERT_EQ(DB->Option().Language(), 1);
    ASSERT_EQ(DB->Option().DateFormat(), 1);
    Open([this] {
        TPreferencesInput in = Current();
        in.Lcid = 1035;                        // Finnish
        in.DateFmt = 2;
        in.GlucoseUnit = TGlucoseUnit::guMmolL;
        in.ChartLayout = in.ChartLayout == TChartLayout::clTab ? TChartLayout::clSingle : TChartLayout::clTab;
        Vm().Store(in);
        return true;
    });
    // First from the language setter, before the rest is stored; then the layout setter; then the
    // second one after the row was saved, with the date format already applied; then the views.
    EXPECT_EQ(Log, QStringList({"enLanguageChanged lang=3 fmt=1 unit=0 i18nfmt=mm.dd.yyyy",
                                "enChartLayoutChanged lang=3 fmt=2 unit=1 i18nfmt=mm.dd.yyyy",
                                "enLanguageChanged lang=3 fmt=2 unit=1 i18nfmt=dd.mm.yyyy",
                                "enPreferencesChanged lang=3 fmt=2 unit=1 i18nfmt=dd.mm.yyyy"}));
    EXPECT_EQ(i18n->DecimalSeparator(), QChar(','));
}

TEST_F(PreferencesStore, DateFormatAloneSendsOnlyPreferencesChanged)
{
    Open([this] {
        TPreferencesInput in = Current();
        in.DateFmt = 0;
        Vm().Store(in);
        return true;
    });
    EXPECT_EQ(Log, QStringList({"enPreferencesChanged lang=1 fmt=0 unit=0 i18nfmt=yyyy/mm/dd"}));
}

TEST_F(PreferencesStore, UntouchedTargetsDoNotDrift)
{
    DB->Option().SetHypo(70);
    DB->Option().SetHyper(180);
    DB->Option().SetGlucoseUnit(TGlucoseUnit::guMmolL);
    DB->OptionUpdate();
    for (int i = 0; i < 3; ++i)
        Open([this] {
            Vm().Store(Current());   // only, say, the layout looked at
            return true;
        });
    EXPECT_EQ(DB->Option().Hypo(), 70);
    EXPECT_EQ(DB->Option().Hyper(), 180);
    // A target typed in is stored, read in its unit.
    Open([this] {
        TPreferencesInput in = Current();
        in.HypoStr = "4.0";
        Vm().Store(in);
        return true;
    });
    EXPECT_EQ(DB->Option().Hypo(), 72);
}

TEST_F(PreferencesStore, UnreadableTargetStoresNothing)
{
    EXPECT_THROW(Open([this] {
        TPreferencesInput in = Current();
        in.Lcid = 1035;
        in.GlucoseUnit = TGlucoseUnit::guMmolL;
        in.HypoStr = "4.2";   // Finnish writes 4,2
        Vm().Store(in);
        return true;
    }), EConvertError);
    EXPECT_EQ(DB->Option().Language(), 1);
    EXPECT_TRUE(Log.isEmpty());
}

TEST_F(PreferencesStore, TargetExecutorAnswersTheDialog)
{
    Vm().SetOnOpenForTargetGlucose([this] {
        DB->Option().SetHypo(99);   // what a cancelled dialog would not keep either way
        return false;
    });
    EXPECT_FALSE(MsgRouter->Excute(enPreferencesTargetGlucoseDlg));
    Vm().SetOnOpenForTargetGlucose([this] {
        TPreferencesInput in = Current();
        in.HyperStr = "190";
        Vm().Store(in);
        return true;
    });
    EXPECT_TRUE(MsgRouter->Excute(enPreferencesTargetGlucoseDlg));
    EXPECT_EQ(DB->Option().Hyper(), 190);
    Vm().SetOnOpenForTargetGlucose(nullptr);
    EXPECT_FALSE(MsgRouter->Excute(enPreferencesTargetGlucoseDlg));
}

TEST(PreferencesPassword, SetThenClearedIsWhatTheNextStartFinds)
{
    struct TStep { bool Use; const char* Password; };
    for (const TStep step : {TStep{true, "s3cret Ä"}, TStep{false, ""}}) {
        SCOPED_TRACE(step.Use ? "password in use" : "no password");
        {
            TUnitsFixture fixture;
            auto* vm = VMList->Get<TvmPreferencesDlg>();
            vm->SetOnOpen([vm, step] {
                TPreferencesInput in;
                in.Lcid = vm->Language();
                in.DateFmt = vm->DateFmt();
                in.GlucoseUnit = vm->GlucoseUnit();
                in.PasswordUse = step.Use;
                in.Password = QString::fromUtf8(step.Password);
                in.ChartLayout = vm->ChartLayout();
                vm->Store(in);
                return true;
            });
            MsgRouter->Notify(enPreferencesDlgOpen);
            vm->SetOnOpen(nullptr);
        }
        TUnitsFixture next;   // the next start, in the same data folder
        EXPECT_EQ(DB->Option().PasswordUse(), step.Use ? 1 : 0);
        EXPECT_EQ(DB->Option().GetPassword(), QString::fromUtf8(step.Password));
    }
}

// The logbook's target patterns over every value text, and its index hand-over to the chart.
#include "viewmodel/vm.Glucose.Logbook.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/m.Measurements.Glucose.Common.h"
#include "viewmodel/GlucoseFixture.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

// Every text the logbook can show in the unit, with the number it stands for ("Lo" below, "Hi" above).
struct TText { QString Text; double Number; };

// "Lo" and "Hi" get numbers far outside any target, then each value from 10 to 600 is added with
// its own text.
std::vector<TText> MgdLTexts()
{
    std::vector<TText> out{{"Lo", -1e9}, {"Hi", 1e9}};
    for (int v = 10; v <= 600; ++v)
        out.push_back({TmgdL::ValueStr(v), double(v)});
    return out;
}

// Consecutive mg/dL values can convert to the same one-decimal text, so a text equal to the
// previous one is skipped. Its number is parsed after the separator is swapped for a dot.
std::vector<TText> MmolLTexts(QChar sep)
{
    std::vector<TText> out{{"Lo", -1e9}, {"Hi", 1e9}};
    QString last;
    for (int v = 10; v <= 600; ++v) {
        const QString t = TmgdL::ToMmolLStr(v, sep);
        if (t == last)
            continue;
        last = t;
        out.push_back({t, QString(t).replace(sep, u'.').toDouble()});
    }
    return out;
}

// The texts a pattern matches that it should not, and those it misses.
QStringList Mismatches(const QString& pattern, const std::vector<TText>& texts, const std::function<bool(const TText&)>& expected)
{
    // An empty result means the pattern agrees with the expectation on every text.
    const QRegularExpression re(pattern);
    // EXPECT rather than ASSERT, so an invalid pattern still lists every text it gets wrong.
    EXPECT_TRUE(re.isValid()) << pattern.toStdString();
    QStringList wrong;
    for (const TText& t : texts)
        if (re.match(t.Text).hasMatch() != expected(t))
            wrong << t.Text;
    return wrong;
}

} // namespace

TEST(LogbookPatterns, MgdLTargetsMatchExactlyTheTextsBelowOrAbove)
{
    const auto texts = MgdLTexts();
    // Every target from 1 to 700: below means "Lo" and numbers under it; above "Hi" and numbers over it.
    for (int target = 1; target <= 700; ++target) {
        // Targets from 1 to 700 reach past the shown range of 10 to 600 at both ends.
        SCOPED_TRACE(target);
        const QString t = QString::number(target);
        // Hypo is strictly below: a text equal to the target is not matched.
        EXPECT_EQ(Mismatches(HypoRegExpMgdL(t), texts, [&](const TText& x) { return x.Number < target; }), QStringList())
            << "hypo " << target << ": " << HypoRegExpMgdL(t).toStdString();
        EXPECT_EQ(Mismatches(HyperRegExpMgdL(t), texts, [&](const TText& x) { return x.Number > target; }), QStringList())
            << "hyper " << target << ": " << HyperRegExpMgdL(t).toStdString();
    }
}

TEST(LogbookPatterns, MmolLTargetsCompareTheShownOneDecimalNumbers)
{
    for (const QChar sep : {QChar(u'.'), QChar(u',')}) {
        SCOPED_TRACE(testing::Message() << "separator " << char(sep.unicode()));
        const auto texts = MmolLTexts(sep);
        for (const TText& target : texts) {
            SCOPED_TRACE(target.Text.toStdString());
            if (target.Text == "Lo" || target.Text == "Hi")
                continue;
            const double n = target.Number;
            // Compare in tenths so that 3.9 and 3.9 are equal.
            const auto tenths = [](double x) { return qRound64(x * 10); };
            // "Lo" is always hypo and "Hi" never is. Number texts are compared with the target in
            // tenths.
            EXPECT_EQ(Mismatches(HypoRegExpMmolL(target.Text, sep), texts,
                                 [&](const TText& x) { return x.Text == "Lo" || (x.Text != "Hi" && tenths(x.Number) < tenths(n)); }),
                      QStringList())
                << "hypo " << target.Text.toStdString();
            EXPECT_EQ(Mismatches(HyperRegExpMmolL(target.Text, sep), texts,
                                 [&](const TText& x) { return x.Text == "Hi" || (x.Text != "Lo" && tenths(x.Number) > tenths(n)); }),
                      QStringList())
                << "hyper " << target.Text.toStdString();
        }
    }
}

TEST(LogbookPatterns, UnreadableTargetsMatchOnlyLoOrHi)
{
    // None of these is a number in mg/dL, not even "3.9", so only the extreme text should match.
    for (const QString& t : {QString(), QStringLiteral("abc"), QStringLiteral("3.9")}) {
        SCOPED_TRACE(testing::Message() << '"' << t.toStdString() << '"');
        EXPECT_EQ(Mismatches(HypoRegExpMgdL(t), MgdLTexts(), [](const TText& x) { return x.Text == "Lo"; }), QStringList());
        EXPECT_EQ(Mismatches(HyperRegExpMgdL(t), MgdLTexts(), [](const TText& x) { return x.Text == "Hi"; }), QStringList());
    }
    // With a comma as separator, "3.9" is no target text.
    EXPECT_EQ(Mismatches(HypoRegExpMmolL("3.9", u','), MmolLTexts(u','), [](const TText& x) { return x.Text == "Lo"; }), QStringList());
}

TEST(Logbook, PatternsFollowTheShownTargetsAndUnit)
{
    TGlucoseFixture fixture(3);   // Finnish: decimal comma
    fixture.SetSettings(1, 70, 180);
    // This user's own targets, 71 and 180, replace the settings' targets in what the logbook
    // shows.
    const qint64 id = fixture.StoreUser({{March(1), 70}}, 71, 180);
    fixture.ShowUser(id);
    TvmGlucoseLogbook& vm = fixture.Logbook();
    // 71 mg/dL shows as 3,9 with the Finnish decimal comma.
    EXPECT_EQ(vm.HypoStr(), "3,9");
    const QRegularExpression hypo(vm.HypoRegExp());
    EXPECT_TRUE(hypo.match("3,8").hasMatch());
    EXPECT_FALSE(hypo.match(vm.GetValueStr(0)).hasMatch()) << "70 mg/dL shows as 3,9 like the target 71 and is not coloured";
    EXPECT_TRUE(hypo.match("Lo").hasMatch());
    const QRegularExpression hyper(vm.HyperRegExp());
    EXPECT_TRUE(hyper.match("10,1").hasMatch());
    // 10,0 is the shown upper target, and only values strictly above it match.
    EXPECT_FALSE(hyper.match("10,0").hasMatch());
    EXPECT_TRUE(hyper.match("Hi").hasMatch());
}

TEST(Logbook, IndexesTravelBetweenLogbookAndChart)
{
    TGlucoseFixture fixture;
    int found = -1;
    fixture.Logbook().SetOnFindIdx([&](int idx) { found = idx; });
    // Asking for a reading in the chart sends the logbook's index key and nothing else.
    fixture.Logbook().FindInChart(3);
    EXPECT_EQ(fixture.Sent, QStringList{enGlucoseLogbookIdxChange.Name()});
    // An index from the chart reaches the logbook hook unchanged.
    MsgRouter->Notify(enGlucoseChartIdxChange, 5);
    EXPECT_EQ(found, 5);
}

TEST(Logbook, UnitChangeHookRunsOnlyWithReadings)
{
    TGlucoseFixture fixture;
    int changes = 0;
    fixture.Logbook().SetOnGlucoseUnitChanged([&] { ++changes; });
    MsgRouter->Notify(enPreferencesChanged);
    // With no readings loaded, a preferences change does not run the hook.
    EXPECT_EQ(changes, 0);
    fixture.ShowDownload({{March(1), 100}});
    MsgRouter->Notify(enPreferencesChanged);
    // Once readings are shown, the same notification runs the hook once.
    EXPECT_EQ(changes, 1);
}

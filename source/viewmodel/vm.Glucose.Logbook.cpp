/*
 * Builds regular expressions that tell from a value's display text whether a reading lies below
 * the hypo target or above the hyper target. They handle integer mg/dL texts and one-decimal
 * mmol/L texts with the locale's separator. Each pattern is a union of anchored alternatives: "Lo"
 * or "Hi", numbers with fewer or more digits, and same-length numbers that first differ by a
 * smaller or larger digit. A target that does not parse gives only the Lo or Hi alternative. The
 * view model picks the builder from its current unit and also forwards chart index messages and
 * supplies filter captions.
 */
#include "viewmodel/vm.Glucose.Logbook.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.i18n.h"

#include <QRegularExpression>
#include <QStringList>

// Gives the digits below ADigit, or up to it when inclusive. For example, exclusive '5' gives
// "[0-4]", '1' gives "0", and '0' or a non-digit gives an empty string, meaning nothing lower.
QString DigitRangeLow(QChar ADigit, bool AInclusive)
{
    const int top = ADigit.digitValue() - (AInclusive ? 0 : 1);
    if (top < 0)
        return QString();
    return top == 0 ? QStringLiteral("0") : QStringLiteral("[0-%1]").arg(top);
}

// Exclusive '5' gives "[6-9]", '8' gives "9", and '9' gives an empty string, meaning nothing
// higher.
QString DigitRangeHigh(QChar ADigit, bool AInclusive)
{
    const int bottom = ADigit.digitValue() + (AInclusive ? 0 : 1);
    if (bottom > 9)
        return QString();
    return bottom == 9 ? QStringLiteral("9") : QStringLiteral("[%1-9]").arg(bottom);
}

namespace {

// Only ASCII digits pass. An empty text fails.
bool AllDigits(const QString& AText)
{
    if (AText.isEmpty())
        return false;
    for (const QChar c : AText)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Alternatives for the texts of exactly ADigits.size() digits below (or above) ADigits, each
// followed by ATail (already a pattern).
QStringList SameLength(const QString& ADigits, bool ABelow, const QString& ATail)
{
    // Each position keeps the prefix, lowers or raises that one digit and allows any digits after
    // it. For "120" below: position 0 gives "^0[0-9]{2}$", position 1 gives "^1[0-1][0-9]{1}$",
    // and the final '0' gives no alternative.
    QStringList alts;
    const int k = static_cast<int>(ADigits.size());
    for (int j = 0; j < k; ++j) {
        const QString cls = ABelow ? DigitRangeLow(ADigits[j], false) : DigitRangeHigh(ADigits[j], false);
        if (cls.isEmpty())
            continue;
        QString rest = k - j - 1 > 0 ? QStringLiteral("[0-9]{%1}").arg(k - j - 1) : QString();
        alts << QStringLiteral("^%1%2%3%4$").arg(ADigits.left(j), cls, rest, ATail);
    }
    return alts;
}

// Number texts never have a leading zero except a lone "0" before a decimal separator.
QString NormalisedInteger(const QString& ADigits)
{
    // Leading zeros are stripped: "007" becomes "7", and "000" becomes "0".
    QString s = ADigits;
    while (s.size() > 1 && s.startsWith(u'0'))
        s.remove(0, 1);
    return s;
}

// With no alternatives the result is "^Lo$". Otherwise it is "^Lo$|" followed by the already
// anchored alternatives.
QString Joined(const QString& ALoHi, const QStringList& AAlternatives)
{
    if (AAlternatives.isEmpty())
        return QStringLiteral("^%1$").arg(ALoHi);
    return QStringLiteral("^%1$|%2").arg(ALoHi, AAlternatives.join(u'|'));
}

} // namespace

QString HypoRegExpMgdL(const QString& ATarget)
{
    const QString t = ATarget.trimmed();
    // A target with any non-digit matches only the word itself.
    if (!AllDigits(t))
        return Joined(QStringLiteral("Lo"), {});
    const QString digits = NormalisedInteger(t);
    QStringList alts;
    // For "120" this adds "^[1-9][0-9]{0,1}$", covering the one- and two-digit texts 1 to 99, and
    // SameLength adds 100 to 119.
    if (digits.size() > 1)
        alts << QStringLiteral("^[1-9][0-9]{0,%1}$").arg(digits.size() - 2);
    // A one-digit target has only the digits below it, none of which a value text can be.
    if (digits.size() > 1)
        alts << SameLength(digits, true, QString());
    return Joined(QStringLiteral("Lo"), alts);
}

QString HyperRegExpMgdL(const QString& ATarget)
{
    const QString t = ATarget.trimmed();
    if (!AllDigits(t))
        return Joined(QStringLiteral("Hi"), {});
    const QString digits = NormalisedInteger(t);
    QStringList alts;
    // For "120" this gives "^[1-9][0-9]{3,}$", which means four digits or more. SameLength adds
    // "^[2-9][0-9]{2}$", "^1[3-9][0-9]{1}$" and "^12[1-9]$".
    alts << QStringLiteral("^[1-9][0-9]{%1,}$").arg(digits.size());
    // For a target of zero, every one-digit text from 1 to 9 is above it.
    if (digits == QStringLiteral("0"))
        alts << QStringLiteral("^[1-9]$");
    else
        alts << SameLength(digits, false, QString());
    return Joined(QStringLiteral("Hi"), alts);
}

namespace {

// "ii<sep>f" split into its integer digits and its one decimal; false for any other text.
bool SplitMmolL(const QString& ATarget, QChar ASeparator, QString& AInteger, QChar& ADecimal)
{
    const QString t = ATarget.trimmed();
    const int at = t.indexOf(ASeparator);
    // The separator needs at least one character before it and exactly one after. With '.', "5.6"
    // passes, while ".6" and "5.60" fail.
    if (at <= 0 || at != t.size() - 2)
        return false;
    AInteger = NormalisedInteger(t.left(at));
    ADecimal = t.back();
    return AllDigits(AInteger) && ADecimal.isDigit() && ADecimal.unicode() < 128;
}

} // namespace

QString HypoRegExpMmolL(const QString& ATarget, QChar ASeparator)
{
    QString integer;
    QChar decimal;
    if (!SplitMmolL(ATarget, ASeparator, integer, decimal))
        return Joined(QStringLiteral("Lo"), {});
    // The separator is escaped because '.' is a regex metacharacter.
    const QString sep = QRegularExpression::escape(QString(ASeparator));
    const QString tail = sep + QStringLiteral("[0-9]");
    QStringList alts;
    // For "10.5" this adds "^[0-9]{1,1}\.[0-9]$", SameLength adds "^0[0-9]{1}\.[0-9]$", and the
    // decimal adds "^10\.[0-4]$".
    if (integer.size() > 1)
        alts << QStringLiteral("^[0-9]{1,%1}%2$").arg(integer.size() - 1).arg(tail);
    alts << SameLength(integer, true, tail);
    const QString below = DigitRangeLow(decimal, false);
    if (!below.isEmpty())
        alts << QStringLiteral("^%1%2%3$").arg(integer, sep, below);
    return Joined(QStringLiteral("Lo"), alts);
}

QString HyperRegExpMmolL(const QString& ATarget, QChar ASeparator)
{
    QString integer;
    QChar decimal;
    if (!SplitMmolL(ATarget, ASeparator, integer, decimal))
        return Joined(QStringLiteral("Hi"), {});
    const QString sep = QRegularExpression::escape(QString(ASeparator));
    const QString tail = sep + QStringLiteral("[0-9]");
    QStringList alts;
    // For "5.6" the alternatives are "^[1-9][0-9]{1,}\.[0-9]$", "^[6-9]\.[0-9]$" and "^5\.[7-9]$".
    alts << QStringLiteral("^[1-9][0-9]{%1,}%2$").arg(integer.size()).arg(tail);
    alts << SameLength(integer, false, tail);
    const QString above = DigitRangeHigh(decimal, false);
    if (!above.isEmpty())
        alts << QStringLiteral("^%1%2%3$").arg(integer, sep, above);
    return Joined(QStringLiteral("Hi"), alts);
}

// ---------------------------------------------------------------------------------------------

TvmGlucoseLogbook::TvmGlucoseLogbook()
{
    // A chart index change is passed to the grid's locate callback when one is set.
    FSubscriptions.On(enGlucoseChartIdxChange, [this](int idx) {
        if (FOnFindIdx)
            FOnFindIdx(idx);
    });
    FSubscriptions.On(enPreferencesChanged, [this] {
        // The callback fires only when readings are assigned, so an empty logbook is not reloaded.
        if (GlucosesAssigned() && FOnGlucoseUnitChanged)
            FOnGlucoseUnitChanged();
    });
}

namespace {
// A null decimal separator falls back to '.'.
QChar Separator(const TvmGlucoseLogbook& vm) { return vm.FmtSettings().DecimalSeparator.isNull() ? QChar('.') : vm.FmtSettings().DecimalSeparator; }
} // namespace

QString TvmGlucoseLogbook::HypoRegExp() const
{
    // The unit is read on every call, so the patterns follow the current preferences.
    return GlucoseUnit() == TGlucoseUnit::guMmolL ? HypoRegExpMmolL(HypoStr(), Separator(*this))
                                                  : HypoRegExpMgdL(HypoStr());
}

QString TvmGlucoseLogbook::HyperRegExp() const
{
    return GlucoseUnit() == TGlucoseUnit::guMmolL ? HyperRegExpMmolL(HyperStr(), Separator(*this))
                                                  : HyperRegExpMgdL(HyperStr());
}

// Without i18n the format is "%s" alone, so the filter caption is just the target text.
QString TvmGlucoseLogbook::HypoFilterFmt() const { return i18n ? i18n->HypoFilterFmt() : QStringLiteral("%s"); }
QString TvmGlucoseLogbook::HyperFilterFmt() const { return i18n ? i18n->HyperFilterFmt() : QStringLiteral("%s"); }
QString TvmGlucoseLogbook::EventPreMealStr() const { return i18n ? i18n->EventPreMealStr() : QStringLiteral("Pre-meal"); }
QString TvmGlucoseLogbook::EventPostMealStr() const { return i18n ? i18n->EventPostMealStr() : QStringLiteral("Post-meal"); }
QString TvmGlucoseLogbook::EventCsStr() const { return QStringLiteral("CS"); }

void TvmGlucoseLogbook::FindInChart(int AIdx) { MsgRouter->Notify(enGlucoseLogbookIdxChange, AIdx); }

void vmGlucoseLogbookInitialize() { VMList->Add(std::make_unique<TvmGlucoseLogbook>()); }

void vmGlucoseLogbookFinalize()
{
    // VMList may already be gone at shutdown, so it is checked first.
    if (VMList)
        VMList->Remove<TvmGlucoseLogbook>();
}

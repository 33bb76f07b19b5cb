#include "model/_svc.i18n.h"

#include "framework/mLog.CodeSite.h"
#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "model/m.Measurements.Glucose.Common.h"
#include "platform/Format.h"

#include <QFile>

Ti18n* i18n = nullptr;

namespace {

struct TStoredLocal { int Language; int DateFormat; };

// The stored language and date format; the first-start defaults while no settings row is loaded.
TStoredLocal StoredLocal()
{
    if (DB)
        return {DB->Option().Language(), DB->Option().DateFormat()};
    const TI18nCode code = TI18nCodeHelper::Create(SystemI18nLocalCode());
    return {TI18nCodeHelper::ToInteger(code), TDateFormatHelper::ToInteger(TDateFormatHelper::CreateFromI18nCode(code))};
}

// Latin-script languages take the bundled sans face; CJK ones the face of their own script, or
// the glyphs come out in the shapes of another CJK language.
const char* const kLatinFont = "DejaVu Sans";
const char* const kKoreanFont = "Noto Sans CJK KR";
const char* const kChineseFont = "Noto Sans CJK SC";

} // namespace

const QStringList& Ti18n::FixedTexts()
{
    static const QStringList texts = {
        QStringLiteral("Insulin-Dependent"), QStringLiteral("Other"), QStringLiteral("Female"),
        QStringLiteral("Male"), QStringLiteral("Pre-meal"), QStringLiteral("Post-meal"),
        QStringLiteral("Total"), QStringLiteral("Gender"), QStringLiteral("Hyper"),
        QStringLiteral("Glucose"), QStringLiteral("Hypo"), QStringLiteral("Last update"),
        QStringLiteral("Graph"), QStringLiteral("Target"),
    };
    return texts;
}

QString Ti18n::CatalogueFileName()
{
    const QString resource = QStringLiteral(":/resources/i18n.dat");
    if (QFile::exists(resource))
        return resource;
    const QByteArray dir = qgetenv("VELTRANA_RESOURCES_DIR");
    return QString::fromLocal8Bit(dir.isEmpty() ? QByteArray(VELTRANA_RESOURCES_DIR) : dir) + QStringLiteral("/i18n.dat");
}

Ti18n::Ti18n() : FLocalizer(std::make_unique<TLocalizer>())
{
    QString error;
    if (!FLocalizer->LoadFromFile(CatalogueFileName(), &error) && Log)
        Log->Error(QStringLiteral("i18n catalogue: %1").arg(error));
    const TStoredLocal stored = StoredLocal();
    FLocalizer->SetCultureByLCID(TI18nCodeHelper::ToLCID(TI18nCodeHelper::Create(stored.Language)));
    Assign(stored.Language, stored.DateFormat);
    FQtTranslations = std::make_unique<TQtTranslations>(*FLocalizer);
    i18n = this;
    if (MsgRouter)
        FSubscriptions.On(enLanguageChanged, [this] { LocalInfosAssign(); });
}

Ti18n::~Ti18n()
{
    if (i18n == this)
        i18n = nullptr;
}

void Ti18n::LocalInfosAssign()
{
    const TStoredLocal stored = StoredLocal();
    // The formats first: a change of culture has the open windows write their texts again, and
    // the dates and numbers in them are to be the new language's too.
    Assign(stored.Language, stored.DateFormat);
    // The culture follows the stored language too, so the fixed texts switch with it even when
    // no culture box has switched the localizer already.
    FLocalizer->SetCultureByLCID(TI18nCodeHelper::ToLCID(TI18nCodeHelper::Create(stored.Language)));
}

void Ti18n::Assign(int ALanguage, int ADateFormat)
{
    FCode = TI18nCodeHelper::Create(ALanguage);
    const int lcid = TI18nCodeHelper::ToLCID(FCode);
    if (TI18nCodeHelper::CreateFromLCID(lcid) != FCode)   // outside the six: English throughout
        FCode = TI18nCode::icEnglish;
    FFmtSettings = TFormatSettings::Create(lcid);
    FFmtSettings.ShortDateFormat =
        TDateFormatHelper::ToString(TDateFormatHelper::Create(ADateFormat), FFmtSettings.DateSeparator);
}

QString Ti18n::Tr(const char* AText) const
{
    return FLocalizer->Translate(QString::fromUtf8(AText));
}

QString Ti18n::HypoFilterFmt() const
{
    return Format(QStringLiteral("%s ( %s < %%s)"), {Tr("Hypo"), Tr("Glucose")});
}

QString Ti18n::HyperFilterFmt() const
{
    return Format(QStringLiteral("%s ( %s > %%s)"), {Tr("Hyper"), Tr("Glucose")});
}

QString Ti18n::PDFExportFontName() const { return FontNameOf(FCode); }

QString Ti18n::FontNameOf(TI18nCode ACode)
{
    switch (ACode) {
    case TI18nCode::icKorean: return QString::fromLatin1(kKoreanFont);
    case TI18nCode::icChinese: return QString::fromLatin1(kChineseFont);
    default: return QString::fromLatin1(kLatinFont);
    }
}

QString Ti18n::FontName() const { return PDFExportFontName(); }

QString Ti18n::GetAnalyserRowStr(TAnalyserRow AIndex) const
{
    switch (AIndex) {
    case TAnalyserRow::arPreMeal: return Tr("Pre-meal");
    case TAnalyserRow::arPostMeal: return Tr("Post-meal");
    case TAnalyserRow::arOther: return Tr("Other");
    case TAnalyserRow::arTotal: return Tr("Total");
    }
    return QString();
}

QString Ti18n::GetPeriodTypeStr(TPeriodType AIndex) const
{
    switch (AIndex) {
    case TPeriodType::awTotal: return Tr("Total");
    case TPeriodType::awChart: return Tr("Graph");
    }
    return QString();
}

QString Ti18n::GenderStr(int AGender) const
{
    switch (AGender) {
    case 0: return Tr("Female");
    case 1: return Tr("Male");
    default: return QString();
    }
}

QString Ti18n::DiabetesTypeStr(int ADiabetesType) const
{
    switch (ADiabetesType) {
    case 0: return Tr("Insulin-Dependent");
    case 1: return Tr("Other");
    default: return QString();
    }
}

QString Ti18n::GlucoseEventStr(int AEvent) const
{
    const TGlucoseEvents events = TGlucoseEventsHelper::Create(static_cast<std::uint8_t>(AEvent));
    if (events.contains(TGlucoseEvent::gePreMeal))
        return EventPreMealStr();
    if (events.contains(TGlucoseEvent::gePostMeal))
        return EventPostMealStr();
    if (events.contains(TGlucoseEvent::geCS))
        return EventCsStr();
    return QString();
}

QString Ti18n::FullName(const QString& AFirst, const QString& ALast) const
{
    // Korean and Chinese names are written without a blank.
    const bool joined = FCode == TI18nCode::icKorean || FCode == TI18nCode::icChinese;
    return joined ? AFirst + ALast : AFirst + u' ' + ALast;
}

QString Ti18n::DateStr(TDateTime ADate) const
{
    // The language's own table, so Korean AM/PM and month names are not the English ones.
    return DateFmt().isEmpty() ? DateTimeToStr(ADate, FFmtSettings) : FormatDateTime(DateFmt(), ADate, FFmtSettings);
}

QString Ti18n::DateStr(const QString& ISO_6801_Date) const
{
    if (ISO_6801_Date.isEmpty())
        return QString();
    TDateTime date = 0;
    if (!TryTextToDateTime(ISO_6801_Date, date))
        date = Now();
    return DateStr(date);
}

QString Ti18n::TimeStr(const QString& ISO_6801_Date) const
{
    if (ISO_6801_Date.isEmpty())
        return QString();
    TDateTime date = 0;
    if (!TryTextToDateTime(ISO_6801_Date, date))
        date = Now();
    return TimeStr(date);
}

QString Ti18n::TimeStr(TDateTime ADate) const
{
    return TimeFmt().isEmpty() ? DateTimeToStr(ADate, FFmtSettings) : FormatDateTime(TimeFmt(), ADate, FFmtSettings);
}

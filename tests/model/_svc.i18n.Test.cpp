/*
 * Tests the i18n module against a real database created inside a temporary folder. Start
 * initialises the services, opens the database in the chosen language and then creates the module,
 * which the global i18n must point to. Switch writes a language and date format into the stored
 * options and notifies enLanguageChanged, so the module re-reads them. The fixture's destructor
 * frees everything in reverse order and returns to the previous working directory.
 */
#include "model/_svc.i18n.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "model/m.Measurements.Glucose.Common.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

// A data folder of its own with the settings row of a first start in ALanguage.
struct TI18nTest : ::testing::Test
{
    // Saved before any test changes directory, so the destructor can go back to it.
    QString previous = QDir::currentPath();
    // Created under the starting directory when the fixture is built, before Start switches into
    // it.
    QTemporaryDir dir{QDir::currentPath() + "/i18n-XXXXXX"};
    std::unique_ptr<TDB> db;
    std::unique_ptr<Ti18n> module;

    void Start(TI18nCode ALanguage)
    {
        // Switching here means that whatever the database writes relative to the current directory
        // ends up in the temporary folder.
        QDir::setCurrent(dir.path());
        ServicesInitialize();
        db = std::make_unique<TDB>(TI18nCodeHelper::ToInteger(ALanguage));
        // Created after the database, so the module can read the stored options when it is built.
        module = std::make_unique<Ti18n>();
    }
    ~TI18nTest() override
    {
        // The module goes first because it is subscribed to the router; the database and services
        // it uses are torn down only after it.
        module.reset();
        db.reset();
        ServicesFinalize();
        QDir::setCurrent(previous);
    }
    void Switch(TI18nCode ALanguage, TDateFormat AFormat)
    {
        DB->Option().SetLanguage(TI18nCodeHelper::ToInteger(ALanguage));
        DB->Option().SetDateFormat(TDateFormatHelper::ToInteger(AFormat));
        // Without this notify, the module would keep the previous language and format.
        MsgRouter->Notify(enLanguageChanged);
    }
};

} // namespace

TEST_F(TI18nTest, FinnishShowsAndReadsMmolWithItsComma)
{
    Start(TI18nCode::icFinnish);
    ASSERT_EQ(i18n, module.get());
    // A Finnish first start stores date format 2, which the module shows as dd.mm.yyyy.
    EXPECT_EQ(DB->Option().DateFormat(), 2);
    EXPECT_EQ(i18n->DateFmt(), QStringLiteral("dd.mm.yyyy"));
    EXPECT_EQ(i18n->DecimalSeparator(), QChar(u','));
    EXPECT_EQ(TmgdL::ToMmolL(70, i18n->DecimalSeparator()), QStringLiteral("3,9"));
    EXPECT_EQ(TmgdL::ToMmolL(70), QStringLiteral("3,9"));
    EXPECT_EQ(TmgdL::ToMmolLStr(200), QStringLiteral("11,1"));
    // Values outside the range that can be shown become Lo (9) and Hi (601) instead of numbers.
    EXPECT_EQ(TmgdL::ToMmolLStr(9), QStringLiteral("Lo"));
    EXPECT_EQ(TmgdL::ToMmolLStr(601), QStringLiteral("Hi"));
    EXPECT_EQ(TmgdL::ToMmolL(70, u'.'), QStringLiteral("3.9"));   // the separator asked for
    // The round trip is not exact: 70 shows as 3,9, but 3,9 reads back as 71.
    EXPECT_EQ(TmmolL::ToMgdLInt(QStringLiteral("3,9")), 71);
    EXPECT_EQ(TmmolL::ToMgdLInt(QStringLiteral("11,1")), 200);
    EXPECT_EQ(TmmolL::ToMgdLInt(QStringLiteral("3.9")), 71);      // what another language wrote
    // A second separator makes the text unreadable, so the conversion throws instead of guessing.
    EXPECT_THROW(TmmolL::ToMgdLInt(QStringLiteral("3,9,1")), EConvertError);
    EXPECT_EQ(i18n->DateStr(QStringLiteral("2024-03-01 07:30:00.000")), QStringLiteral("01.03.2024"));
    // The hour has no leading zero, and the separator is a period.
    EXPECT_EQ(i18n->TimeStr(QStringLiteral("2024-03-01 07:30:00.000")), QStringLiteral("7.30"));
    // Empty timestamps give empty strings rather than a failure.
    EXPECT_EQ(i18n->DateStr(QString()), QString());
    EXPECT_EQ(i18n->TimeStr(QString()), QString());
}

TEST_F(TI18nTest, TextsAndFormatsFollowTheLanguageSwitch)
{
    Start(TI18nCode::icEnglish);
    const struct {
        TI18nCode code; TDateFormat fmt; const char* dateFmt; char16_t dec; const char* preMeal; const char* fullName;
    } cases[] = {
        {TI18nCode::icKorean, TDateFormat::dfYMD, "yyyy-mm-dd", u'.', "식전", "홍길동"},
        {TI18nCode::icEnglish, TDateFormat::dfMDY, "mm/dd/yyyy", u'.', "Pre-meal", "Mario Rossi"},
        {TI18nCode::icChinese, TDateFormat::dfYMD, "yyyy/mm/dd", u'.', "餐前", "王芳"},
        {TI18nCode::icFinnish, TDateFormat::dfDMY, "dd.mm.yyyy", u',', "Ennen ateriaa", "Mario Rossi"},
        {TI18nCode::icSwedish, TDateFormat::dfDMY, "dd-mm-yyyy", u',', "Före måltid", "Mario Rossi"},
        {TI18nCode::icItalian, TDateFormat::dfMDY, "mm/dd/yyyy", u',', "Prima del pasto", "Mario Rossi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(TI18nCodeHelper::ToInteger(c.code));
        // The date format chooses the field order and the language chooses the separator: YMD
        // gives yyyy-mm-dd in Korean but yyyy/mm/dd in Chinese.
        Switch(c.code, c.fmt);
        EXPECT_EQ(i18n->Code(), c.code);
        EXPECT_EQ(i18n->DateFmt(), QString::fromUtf8(c.dateFmt));
        EXPECT_EQ(i18n->DecimalSeparator(), QChar(c.dec));
        EXPECT_EQ(i18n->EventPreMealStr(), QString::fromUtf8(c.preMeal));
        const bool cjk = c.code == TI18nCode::icKorean || c.code == TI18nCode::icChinese;
        const QString first = cjk ? QString::fromUtf8(c.code == TI18nCode::icKorean ? "홍" : "王") : QStringLiteral("Mario");
        const QString last = cjk ? QString::fromUtf8(c.code == TI18nCode::icKorean ? "길동" : "芳") : QStringLiteral("Rossi");
        // Korean and Chinese put the family name first with no space, while the others give the
        // first name, a space and then the last name.
        EXPECT_EQ(i18n->FullName(first, last), QString::fromUtf8(c.fullName));
        if (c.code == TI18nCode::icKorean) {   // the language's own AM/PM, not the English one
            EXPECT_EQ(i18n->TimeStr(QStringLiteral("2024-03-01 14:07:00.000")), QString::fromUtf8("오후 2:07"));
        }
        // Every fixed text answered is the catalogue's translation of it.
        const TLocalizer& l = i18n->Localizer();
        const std::pair<QString, const char*> answered[] = {
            {i18n->EventPostMealStr(), "Post-meal"}, {i18n->HypoStr(), "Hypo"}, {i18n->HyperStr(), "Hyper"},
            {i18n->LastUpdateStr(), "Last update"}, {i18n->OtherStr(), "Other"}, {i18n->TotalStr(), "Total"},
            {i18n->TargetStr(), "Target"}, {i18n->GenderLabel(), "Gender"}, {i18n->GenderStr(0), "Female"},
            {i18n->GenderStr(1), "Male"}, {i18n->DiabetesTypeStr(0), "Insulin-Dependent"},
            {i18n->DiabetesTypeStr(1), "Other"}, {i18n->GetPeriodTypeStr(TPeriodType::awChart), "Graph"},
            {i18n->GetPeriodTypeStr(TPeriodType::awTotal), "Total"},
            {i18n->GetAnalyserRowStr(TAnalyserRow::arPostMeal), "Post-meal"},
        };
        for (const auto& [text, english] : answered) {
            SCOPED_TRACE(english);
            EXPECT_EQ(text, l.Translate(QString::fromLatin1(english)));
            // A translation that happened to equal the English text would fail here for every
            // non-English language.
            EXPECT_EQ(text == QString::fromLatin1(english), c.code == TI18nCode::icEnglish);
        }
        // The %%s is left as a %s placeholder for the threshold value.
        EXPECT_EQ(i18n->HypoFilterFmt(), Format("%s ( %s < %%s)", {l.Translate("Hypo"), l.Translate("Glucose")}));
        // CS stays the same in every language.
        EXPECT_EQ(i18n->EventCsStr(), QStringLiteral("CS"));
        EXPECT_FALSE(i18n->PDFExportFontName().isEmpty());
    }
}

TEST_F(TI18nTest, EnglishTextsAndOddValues)
{
    Start(TI18nCode::icEnglish);
    EXPECT_EQ(i18n->HypoFilterFmt(), QStringLiteral("Hypo ( Glucose < %s)"));
    EXPECT_EQ(i18n->HyperFilterFmt(), QStringLiteral("Hyper ( Glucose > %s)"));
    const struct { int event; const char* text; } events[] = {
        {0x30, "Pre-meal"}, {0x10, "Pre-meal"}, {0x20, "Post-meal"}, {0x02, "CS"}, {0x12, "Pre-meal"},
        {0x04, ""}, {0x00, ""},
    };
    for (const auto& e : events) {
        SCOPED_TRACE(e.event);
        // Pre-meal wins whenever its bit is set: 0x30 and 0x12 both give Pre-meal. 0x04 and 0
        // match no event and give an empty string.
        EXPECT_EQ(i18n->GlucoseEventStr(e.event), QString::fromLatin1(e.text));
    }
    // Genders outside 0 and 1 give an empty string.
    EXPECT_EQ(i18n->GenderStr(2), QString());
    EXPECT_EQ(i18n->GenderStr(-1), QString());
    EXPECT_EQ(i18n->DiabetesTypeStr(2), QString());
    EXPECT_EQ(i18n->FullName("Mario", "Rossi"), QStringLiteral("Mario Rossi"));

    // A stored language outside the six is English for locale and culture.
    Switch(TI18nCodeHelper::Create(9), TDateFormat::dfYMD);
    // Language 9 falls back to English, and English with YMD gives yyyy/mm/dd.
    EXPECT_EQ(i18n->Code(), TI18nCode::icEnglish);
    EXPECT_EQ(i18n->DateFmt(), QStringLiteral("yyyy/mm/dd"));
    EXPECT_EQ(i18n->Localizer().Culture(), QStringLiteral("en-US"));

    // A date format written directly stays until the next language change.
    i18n->SetDateFmt(QStringLiteral("dd/mm/yyyy"));
    // DateStr uses the pattern just set, not the yyyy/mm/dd chosen by the switch above.
    EXPECT_EQ(i18n->DateStr(EncodeDate(2024, 3, 1)), QStringLiteral("01/03/2024"));
}

TEST_F(TI18nTest, ModuleLeavesTheRouterWhenFreed)
{
    Start(TI18nCode::icEnglish);
    // The count is taken before freeing, so the check below holds whatever else is subscribed.
    const int subscribed = MsgRouter->SubscriberCount(enLanguageChanged);
    module.reset();
    // Freeing the module also clears the global pointer to it.
    EXPECT_EQ(i18n, nullptr);
    // Exactly one subscription is removed, which is the module's own.
    EXPECT_EQ(MsgRouter->SubscriberCount(enLanguageChanged), subscribed - 1);
    MsgRouter->Notify(enLanguageChanged);   // no handler left on a freed module
}

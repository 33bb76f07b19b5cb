/*
 * Tests the chart and PDF preference objects against a real database opened in a temporary
 * directory. The fixture starts the services, counts enChartLayoutChanged messages through a
 * subscription and opens TDB. Each test fills a preference with Update, changes it through a
 * setter, and compares the stored option text with what the object holds. Teardown ends the
 * subscription and closes the database before finalising the services and restoring the directory.
 */
#include "model/m.Preference.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "support/FixtureSubscriptions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

struct TPreferenceTest : ::testing::Test
{
    QString previous = QDir::currentPath();
    QTemporaryDir dir{QDir::currentPath() + "/pref-XXXXXX"};
    std::unique_ptr<TDB> db;
    int layoutMessages = 0;
    TFixtureSubscriptions subscriptions;

    TPreferenceTest()
    {
        // The directory change comes first, so the database opened below creates its files, such
        // as db.conf, inside the temporary directory.
        QDir::setCurrent(dir.path());
        ServicesInitialize();
        subscriptions.On(enChartLayoutChanged, [this] { ++layoutMessages; });
        db = std::make_unique<TDB>(TI18nCodeHelper::ToInteger(TI18nCode::icEnglish));
    }
    // Undoes the constructor in reverse order, restoring the working directory last.
    ~TPreferenceTest() override
    {
        subscriptions.End();
        db.reset();
        ServicesFinalize();
        QDir::setCurrent(previous);
    }
    // Reads option record 1 from the database, so a test can compare what was written with what
    // DB->Option() holds.
    static QString StoredChart() { return TDB::Get<TOption>(1, false)->ChartSettings(); }
    static QString StoredPDF() { return TDB::Get<TOption>(1, false)->PDFSettings(); }
};

} // namespace

TEST_F(TPreferenceTest, LayoutIsStoredAndAnnouncedOnlyWhenItChanges)
{
    TPreferenceChart chart;
    // An empty text leaves only the defaults: auto range off and the single layout.
    chart.Update(QString());
    EXPECT_FALSE(chart.XAxisAutoRange());
    EXPECT_EQ(chart.Layout(), TChartLayout::clSingle);

    chart.SetLayout(TChartLayout::clTab);
    EXPECT_EQ(DB->Option().ChartSettings(), QStringLiteral("AutoRangeX=False,ChartLayout=clTab"));
    EXPECT_EQ(StoredChart(), QStringLiteral("AutoRangeX=False,ChartLayout=clTab"));
    EXPECT_EQ(layoutMessages, 1);
    EXPECT_EQ(chart.Layout(), TChartLayout::clTab);

    // Overwriting the in-memory text shows whether the next SetLayout writes anything at all.
    DB->Option().SetChartSettings(QStringLiteral("untouched"));
    chart.SetLayout(TChartLayout::clTab);   // same value: no save, no message
    EXPECT_EQ(layoutMessages, 1);
    EXPECT_EQ(DB->Option().ChartSettings(), QStringLiteral("untouched"));

    chart.SetXAxisAutoRange(true);   // always saves, never announces
    EXPECT_TRUE(chart.XAxisAutoRange());
    EXPECT_EQ(StoredChart(), QStringLiteral("AutoRangeX=True,ChartLayout=clTab"));
    EXPECT_EQ(layoutMessages, 1);
}

TEST_F(TPreferenceTest, StoredChartTextsReadBack)
{
    // Only the exact text "True" turns auto range on. A layout is found with or without its cl
    // prefix, and an unknown, empty or missing value gives clSingle.
    const struct { const char* stored; bool autoRange; TChartLayout layout; } cases[] = {
        {"AutoRangeX=True,ChartLayout=clTab", true, TChartLayout::clTab},
        {"AutoRangeX=true,ChartLayout=Tab", false, TChartLayout::clTab},   // "true" is not "True"
        {"ChartLayout=x", false, TChartLayout::clSingle},
        {"ChartLayout=cl", false, TChartLayout::clSingle},                 // the first name containing it
        {"ChartLayout=", false, TChartLayout::clSingle},
        {"Other=1", false, TChartLayout::clSingle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        TPreferenceChart chart;
        chart.Update(QString::fromLatin1(c.stored));
        EXPECT_EQ(chart.XAxisAutoRange(), c.autoRange);
        EXPECT_EQ(chart.Layout(), c.layout);
    }
    // Defaults join what is already there; other keys keep their place.
    TPreferenceChart chart;
    // Update merges: an empty text after "Zoom=2" keeps that key first and appends the two
    // defaults after it.
    chart.Update(QStringLiteral("Zoom=2"));
    chart.Update(QString());
    EXPECT_EQ(chart.List().CommaText(), QStringLiteral("Zoom=2,AutoRangeX=False,ChartLayout=clSingle"));
}

TEST_F(TPreferenceTest, PdfFontChoiceIsSavedEveryTime)
{
    TPreferencePDF pdf;
    pdf.Update(QString());
    EXPECT_FALSE(pdf.EmbeddedFont());
    pdf.SetEmbeddedFont(true);
    EXPECT_TRUE(pdf.EmbeddedFont());
    // The PDF list is stored as lines ended by CR LF, unlike the comma text of the chart settings.
    EXPECT_EQ(StoredPDF(), QStringLiteral("EmbeddedFont=True\r\n"));
    DB->Option().SetPDFSettings(QStringLiteral("untouched"));
    pdf.SetEmbeddedFont(true);   // unchanged, saved again
    EXPECT_EQ(DB->Option().PDFSettings(), QStringLiteral("EmbeddedFont=True\r\n"));

    TPreferencePDF stored;
    stored.Update(QStringLiteral("EmbeddedFont=True\r\nOther=1\r\n"));
    EXPECT_TRUE(stored.EmbeddedFont());
    // Lower-case "true" reads as false, as it does for the chart flag.
    stored.Update(QStringLiteral("EmbeddedFont=true"));
    EXPECT_FALSE(stored.EmbeddedFont());
}

// A change the database refuses is not made: memory keeps what is stored.
TEST_F(TPreferenceTest, FailedSaveKeepsTheStoredValueAndSendsNothing)
{
    TPreferenceChart chart;
    chart.Update(QString());
    // Deleting db.conf makes the next save throw, so the layout must stay clSingle and no message
    // may go out.
    ASSERT_TRUE(QFile::remove(QStringLiteral("db.conf")));
    EXPECT_ANY_THROW(chart.SetLayout(TChartLayout::clTab));
    EXPECT_EQ(chart.Layout(), TChartLayout::clSingle);
    EXPECT_EQ(layoutMessages, 0);
}

TEST(PreferenceWithoutDatabase, SavingRaisesInsteadOfPretending)
{
    // No fixture runs here, so no database is open; each setter throws EInvalidOperation and keeps
    // the old value.
    ASSERT_EQ(DB, nullptr);
    TPreferencePDF pdf;
    EXPECT_THROW(pdf.SetEmbeddedFont(true), EInvalidOperation);
    EXPECT_FALSE(pdf.EmbeddedFont());   // a change not stored is not made
    TPreferenceChart chart;
    EXPECT_THROW(chart.SetXAxisAutoRange(true), EInvalidOperation);
}

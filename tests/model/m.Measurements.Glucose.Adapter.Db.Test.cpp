/*
 * Checks TGlucoseDbAdater against a real database in a temporary folder. Readings are written
 * through TDB or inserted with raw SQL, and must come back oldest first with value, event and date
 * exactly as the reading entity holds them. The fixture moves the working directory into that
 * folder before creating TDB and moves it back after closing TDB. The raw SQL later opens db.s3db
 * there, the same file the adapter reads. Indexes outside the list raise EListError, and a date
 * text that cannot be parsed gives the present moment. A benchmark times the adapter over 50000
 * readings.
 */
#include "model/m.Measurements.Glucose.Adapter.h"

#include "model/_svc.DB.h"
#include "platform/Exception.h"
#include "platform/SQLite.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <limits>

namespace {

struct TGlucoseDbAdaterTest : ::testing::Test
{
    // Captured before the constructor body changes directory, so the destructor can return to the
    // directory the test started in.
    QString previous = QDir::currentPath();
    // The XXXXXX template lets QTemporaryDir pick a unique name under the current directory. The
    // folder is removed with its contents when the fixture is destroyed.
    QTemporaryDir dir{QDir::currentPath() + "/adapter-XXXXXX"};
    std::unique_ptr<TDB> db;
    TGlucoseDbAdaterTest()
    {
        // The directory must change before TDB is created, so the database is opened inside the
        // temporary folder rather than where the tests run.
        QDir::setCurrent(dir.path());
        db = std::make_unique<TDB>(TI18nCodeHelper::ToInteger(TI18nCode::icEnglish));
    }
    ~TGlucoseDbAdaterTest() override
    {
        // The database is closed first. At that point the working directory still points at the
        // temporary folder, and dir, a member, is only destroyed after this body runs.
        db.reset();
        QDir::setCurrent(previous);
    }

    // A user whose readings are stored in the order given.
    qint64 StoreUser(const std::vector<std::tuple<TDateTime, int, int>>& readings)
    {
        TUser user;
        user.SetFirstName(QStringLiteral("Anna"));
        // Each tuple is a moment, a value and an event byte. The moment is stored as the text
        // DateTimeToText gives, which is what the adapter later orders and parses.
        for (const auto& [date, value, event] : readings) {
            auto g = std::make_unique<TGlucose>();
            g->SetDate(DateTimeToText(date));
            g->SetValue(value);
            g->SetEvent(event);
            user.Glucoses().push_back(std::move(g));
        }
        // The ID is read only after UserUpdate, which is where the stored user gets it. The
        // adapter is then built from that ID.
        db->UserUpdate(user);
        return user.ID();
    }
};

// Every moment falls in one fixed month, so day and hour alone order the readings.
TDateTime At(int day, int hour) { return EncodeDateTime(2024, 3, day, hour, 0, 0, 0); }

} // namespace

TEST_F(TGlucoseDbAdaterTest, StoredReadingsComeOldestFirst)
{
    // Stored out of order. Sorted by moment, the values run 60 (day 1, 7:00), 95 (day 1, 8:00),
    // 180 (day 2, 20:00) and 130 (day 3, 8:00), which the loop below expects.
    const qint64 id = StoreUser({{At(3, 8), 130, 0x20}, {At(1, 8), 95, 0x10}, {At(2, 20), 180, 0}, {At(1, 7), 60, 2}});
    const IGlucoseAdaterPtr a = std::make_shared<TGlucoseDbAdater>(id);
    ASSERT_EQ(a->Count(), 4);
    const int values[] = {60, 95, 180, 130};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(a->GetValue(i), values[i]) << i;
    EXPECT_EQ(a->GetEvent(0), 2);
    EXPECT_EQ(a->GetEvent(3), 0x20);
    EXPECT_EQ(a->GetDate(1), DateTimeToText(At(1, 8)));
    EXPECT_DOUBLE_EQ(a->GetDateTime(2), At(2, 20));
    // Index 4 is one past the end and -1 is before the start. Both raise rather than returning a
    // default.
    EXPECT_THROW(a->GetValue(4), EListError);
    EXPECT_THROW(a->GetDate(-1), EListError);
}

TEST_F(TGlucoseDbAdaterTest, MomentsAreTheStoredOnesAndAnUnreadableOneIsThePresent)
{
    // The second reading lies 59 minutes and 30.5 seconds (59/1440 and 30.5/86400 of a day) after
    // hour 23 of day 1, so it sorts first. The loop therefore compares GetDateTime with what the
    // stored text parses to, not with the raw moment.
    const qint64 id = StoreUser({{At(2, 9), 100, 0}, {At(1, 23) + 59.0 / 1440 + 30.5 / 86400, 110, 0}});
    {
        // The user is reloaded and updated inside a scope, so the loaded entity is gone before the
        // adapter reads the database.
        auto user = TDB::Get<TUser>(id, true);
        auto bad = std::make_unique<TGlucose>();
        bad->SetDate(QStringLiteral("not a date"));
        bad->SetValue(120);
        user->Glucoses().push_back(std::move(bad));
        db->UserUpdate(*user);
    }
    const TGlucoseDbAdater a(id);
    ASSERT_EQ(a.Count(), 3);
    for (int i = 0; i < 2; ++i) {
        TDateTime parsed = 0;
        ASSERT_TRUE(TryTextToDateTime(a.GetDate(i), parsed));
        EXPECT_DOUBLE_EQ(a.GetDateTime(i), parsed) << i;
    }
    EXPECT_DOUBLE_EQ(a.GetDateTime(1), At(2, 9));
    ASSERT_EQ(a.GetValue(2), 120) << "the unreadable text sorts last";
    // The unreadable text gives Now() at the time of the call, so the result must lie between the
    // two Now() readings taken around it.
    const TDateTime before = Now();
    const TDateTime present = a.GetDateTime(2);
    EXPECT_GE(present, before);
    EXPECT_LE(present, Now());
    EXPECT_THROW(a.GetDateTime(3), EListError);
}

TEST_F(TGlucoseDbAdaterTest, DateTextsComeBackAsStoredWhateverTheirCharacters)
{
    // As the case names say, wide holds characters outside Latin-1 and accented holds one inside
    // it.
    const QString wide = QStringLiteral("2024-03-02 \u0968\u0966:00:00.000");
    const QString accented = QStringLiteral("2024-03-02 \u00e9t\u00e9");
    struct TCase
    {
        const char* Name;
        std::vector<QString> Stored;
    };
    const TCase cases[] = {
        {"digits, out of order", {"2024-03-02 08:00:00.000", "2024-03-01 08:00:00.000", "2024-03-01 07:00:00.000"}},
        {"a Latin-1 letter", {"2024-03-03 08:00:00.000", accented, "2024-03-01 08:00:00.000"}},
        {"a text Latin-1 cannot hold, after others",
            {"2024-03-03 08:00:00.000", "2024-03-01 08:00:00.000", wide, accented}},
        {"a text Latin-1 cannot hold, first", {wide, "2024-03-01 08:00:00.000", "2024-03-04 08:00:00.000"}},
        // Readable, but not the text their moment is written as: they come back and sort as stored.
        {"other layouts among the usual one",
            {"2024-03-01 08:00:00.000", "2024-03-01 07.00.00.000", "2024-03-01 07:00:00.0001",
                "1850-01-01 08:00:00.000", "2024-03-01 07:00:00.000"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TUser user;
        user.SetFirstName(QStringLiteral("Anna"));
        for (size_t i = 0; i < c.Stored.size(); ++i) {
            auto g = std::make_unique<TGlucose>();
            g->SetDate(c.Stored[i]);
            g->SetValue(static_cast<int>(100 + i));
            user.Glucoses().push_back(std::move(g));
        }
        db->UserUpdate(user);
        // The expected order is a plain string sort of the stored texts. stable_sort keeps equal
        // texts in the order they were stored.
        std::vector<QString> expected = c.Stored;
        std::stable_sort(expected.begin(), expected.end());
        const TGlucoseDbAdater a(user.ID());
        ASSERT_EQ(a.Count(), static_cast<int>(expected.size()));
        for (int i = 0; i < a.Count(); ++i) {
            EXPECT_EQ(a.GetDate(i), expected[static_cast<size_t>(i)]) << i;
            // Each stored text is unique within its case, so find gives the reading's original
            // position and therefore its value, 100 plus that position.
            const auto stored = std::find(c.Stored.begin(), c.Stored.end(), a.GetDate(i));
            EXPECT_EQ(a.GetValue(i), 100 + (stored - c.Stored.begin())) << i;
        }
    }
}

// Rows written by other hands (another tool, an older program) hold cells of any type and dates
// of any text: the list shows each exactly as the reading's entity holds it, in the shipped table
// and in one whose columns have no type of their own (where SQLite converts nothing).
TEST_F(TGlucoseDbAdaterTest, OddStoredRowsShowAsTheirEntitiesHoldThem)
{
    struct TRow
    {
        const char* Value;
        const char* Event;
        const char* Date;
    };
    // Each field is pasted into the INSERT as a raw SQL literal. The rows therefore cover integers
    // beyond 32 bits, reals, quoted texts, NULL and blobs, and date texts that are malformed,
    // impossible, padded or far in the past.
    const TRow rows[] = {
        {"120", "16", "'2024-03-01 08:00:00.000'"},
        {"'16'", "NULL", "'2024-03-01 08:05:00.000'"},
        {"5.5", "2.5", "'2024-03-01 08:10:00.000'"},
        {"' 17'", "'0x10'", "'2024-03-01 08:15:00.999'"},
        {"4294967297", "-2147483649", "'2024-03-01 08:20:00.000'"},
        {"'12abc'", "X'3136'", "'2024-03-01T08:00:00'"},
        {"1", "0", "'01.03.2024 08:00'"},
        {"2", "0", "'2024/03/01 08:00:00.000'"},
        {"3", "0", "'2024-03-01 08:00:00.000 '"},
        {"4", "0", "'2024-03-02 \u0968\u0966:00:00.000'"},
        {"5", "0", "'2024-03-01 08:00:00.0\u00e9'"},   // 23 bytes, 22 characters
        {"6", "0", "'\uff12\uff10\uff12\uff14-03-01 08:00:00.000'"},
        {"7", "0", "'2024-02-29 08:00:00.000'"},
        {"8", "0", "'2023-02-29 08:00:00.000'"},
        {"9", "0", "'2024-04-31 08:00:00.000'"},
        {"10", "0", "'2024-13-01 08:00:00.000'"},
        {"11", "0", "'2024-00-01 08:00:00.000'"},
        {"12", "0", "'2024-03-01 24:00:00.000'"},
        {"13", "0", "'2024-03-01 23:60:00.000'"},
        {"14", "0", "'2024-03-01 23:59:60.000'"},
        {"15", "0", "'0000-01-01 00:00:00.000'"},
        {"16", "0", "'1850-01-01 08:00:00.000'"},
        {"16", "1", "'1850-01-01 12:00:00.000'"},   // before 1899 a later time is a smaller number
        {"17", "0", "'1899-12-29 23:59:59.999'"},
        {"18", "0", "'1899-12-30 00:00:00.000'"},
        {"19", "0", "'9999-12-31 23:59:59.999'"},
        {"20", "0", "'+024-03-01 08:00:00.000'"},
        {"21", "0", "' 2024-03-01 08:00:00.00'"},
        {"22", "0", "''"},
        {"23", "0", "NULL"},
        {"24", "0", "20240301"},
        {"25", "0", "5.5"},
        {"26", "0", "CAST('2024-03-01 07:00:00.000' AS BLOB)"},
        {"27", "0", "'2024-03-01 07:00:00.000'"},
    };
    // nullptr keeps the table TDB created. Otherwise the table is dropped and recreated with this
    // definition before any row is inserted.
    const char* tables[] = {
        nullptr,   // as shipped
        "CREATE TABLE glucoses (ID INTEGER PRIMARY KEY AUTOINCREMENT, UserID, DeviceID, Value, Event, Date)",
    };
    for (const char* table : tables) {
        SCOPED_TRACE(table ? table : "the shipped table");
        // A second user receives every date too, so the adapter must select rows by user and not
        // only by date.
        const qint64 id = StoreUser({});
        const qint64 other = StoreUser({});
        {
            // The raw connection is scoped so that it is closed before TDB and the adapter read
            // the same file.
            TSQLiteDatabase sql(QStringLiteral("db.s3db"));
            if (table) {
                sql.ExecSQL(QStringLiteral("DROP TABLE glucoses"));
                sql.ExecSQL(QString::fromUtf8(table));
            }
            const QString mine = QStringLiteral(
                "INSERT INTO glucoses (UserID, DeviceID, Value, Event, Date) VALUES (%1, 3, %2, %3, %4)");
            const QString others =
                QStringLiteral("INSERT INTO glucoses (UserID, Value, Event, Date) VALUES (%1, 999, 1, %2)");
            for (const TRow& r : rows) {
                const QString date = QString::fromUtf8(r.Date);
                sql.ExecSQL(
                    mine.arg(QString::number(id), QString::fromUtf8(r.Value), QString::fromUtf8(r.Event), date));
                sql.ExecSQL(others.arg(QString::number(other), date));
            }
        }
        // The expectation comes from TDB's own list and sort. The adapter must therefore agree
        // with the entity layer rather than with fixed values for these odd cells.
        TObjectList<TGlucose> expected = TDB::ListByUser<TGlucose>(id);
        TDB::UserGlucoseSort(expected);
        // Taken before the adapter is built, so it is a lower bound for the present moment given
        // to unreadable dates.
        const TDateTime before = Now();
        const TGlucoseDbAdater a(id);
        ASSERT_EQ(a.Count(), static_cast<int>(std::size(rows)));
        for (int i = 0; i < a.Count(); ++i) {
            const TGlucose& g = *expected[static_cast<size_t>(i)];
            SCOPED_TRACE(g.Date().toStdString());
            EXPECT_EQ(a.GetValue(i), g.Value());
            EXPECT_EQ(a.GetEvent(i), g.Event());
            EXPECT_EQ(a.GetDate(i), g.Date());
            // QString equality treats a null and an empty string as equal, so nullness is checked
            // on its own to keep the NULL and '' rows apart.
            EXPECT_EQ(a.GetDate(i).isNull(), g.Date().isNull());
            TDateTime moment = 0;
            if (TryTextToDateTime(g.Date(), moment)) {
                EXPECT_EQ(a.GetDateTime(i), moment);
            } else {   // unreadable: the present moment, read before the bound after it
                const TDateTime shown = a.GetDateTime(i);
                const TDateTime after = Now();
                EXPECT_GE(shown, before);
                EXPECT_LE(shown, after);
            }
        }
    }
}

// Readings another tool stored under keys at both ends of what SQLite holds: the person opens
// with every one of them, oldest first.
TEST_F(TGlucoseDbAdaterTest, ReadingsUnderKeysAtBothEndsOfTheRangeAllCome)
{
    // Keys at both ends of the signed 64-bit range SQLite can store as a row ID.
    constexpr qint64 lowest = std::numeric_limits<qint64>::min(), highest = std::numeric_limits<qint64>::max();
    const std::vector<std::pair<const char*, std::vector<qint64>>> cases = {
        {"the lowest and the highest", {lowest, 5, highest}},
        {"the lowest and 0", {lowest, 0}},
        {"0 and the highest", {0, highest}},
        {"-1 and the highest", {-1, highest}},
    };
    for (const auto& [name, keys] : cases) {
        SCOPED_TRACE(name);
        const qint64 id = StoreUser({});
        {
            TSQLiteDatabase sql(QStringLiteral("db.s3db"));
            // Each case starts from an empty table with its AUTOINCREMENT counter row removed, so
            // keys left from an earlier case, including the highest one, are gone.
            sql.ExecSQL(QStringLiteral("DELETE FROM glucoses; DELETE FROM sqlite_sequence WHERE name = 'glucoses'"));
            // The dates run against the keys: the highest key is the oldest reading.
            for (size_t i = 0; i < keys.size(); ++i)
                sql.ExecSQL(QStringLiteral("INSERT INTO glucoses (ID, UserID, DeviceID, Value, Event, Date) "
                                           "VALUES (%1, %2, 3, %3, 16, '2024-03-0%4 08:00:00.000')")
                                .arg(keys[i])
                                .arg(id)
                                .arg(100 + static_cast<int>(i))
                                .arg(keys.size() - i));
        }
        const TGlucoseDbAdater a(id);
        ASSERT_EQ(a.Count(), static_cast<int>(keys.size()));
        for (int i = 0; i < a.Count(); ++i) {
            // Oldest first reverses the insertion order. With three keys, index 0 holds 102, the
            // value inserted last with day 1.
            EXPECT_EQ(a.GetValue(i), 100 + a.Count() - 1 - i);
            EXPECT_EQ(a.GetDateTime(i), At(1 + i, 8));
        }
    }
}

TEST_F(TGlucoseDbAdaterTest, UnknownUserGivesAnEmptyList)
{
    // An ID never stored in the fresh database gives an empty list, not an error.
    const TGlucoseDbAdater a(4711);
    EXPECT_EQ(a.Count(), 0);
    EXPECT_THROW(a.GetValue(0), EListError);
}

TEST_F(TGlucoseDbAdaterTest, Benchmark50000Readings)
{
    std::vector<std::tuple<TDateTime, int, int>> readings;
    readings.reserve(50000);
    // Each step of i moves back 1/48 of a day, which is half an hour. i = 0 is therefore the
    // newest reading, about 1041.7 days after the start, and the adapter has to reverse all 50000.
    for (int i = 0; i < 50000; ++i)   // stored newest first
        readings.emplace_back(At(1, 0) + (50000 - i) / 48.0, 40 + i % 400, (i % 3) * 0x10);
    const qint64 id = StoreUser(readings);
    QElapsedTimer timer;
    // Only the adapter's construction is timed, so loading and sorting are measured and storing is
    // not.
    timer.start();
    const TGlucoseDbAdater a(id);
    const qint64 ms = timer.elapsed();
    std::printf("TGlucoseDbAdater over a user with 50000 readings: %lld ms\n", static_cast<long long>(ms));
    RecordProperty("milliseconds", static_cast<int>(ms));
    ASSERT_EQ(a.Count(), 50000);
    // Adjacent date texts must never decrease.
    for (int i = 1; i < a.Count(); ++i)
        ASSERT_LE(a.GetDate(i - 1), a.GetDate(i));
}

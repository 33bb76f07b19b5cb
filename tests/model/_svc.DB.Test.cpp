/*
 * Tests TDB, which keeps users, devices, readings and settings in a SQLite file, through its
 * public calls. TDBTest gives each test its own temporary data folder as the current folder. Its
 * helpers open db.s3db on a connection of their own to seed or count rows outside TDB. TRowList
 * turns reading rows into a download whose last-values text drives the merge in DevicePacketSync.
 * StoreUserWithDevice stores one user with one device to sync into. TOtherProgram writes and
 * triggers that raise an abort create other writers and failed statements, so tests can check that
 * failed saves, syncs and deletes leave both the file and the objects as they were.
 */
#include "model/_svc.DB.h"
#include "device/mDevice.InfoKeys.h"
#include "model/m.DB.Utils.h"
#include "model/m.Measurements.Glucose.Adapter.h"
#include "platform/Format.h"
#include "support/LargeKeys.h"
#include "support/OtherProgram.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

// Each test works in a data folder of its own, which is the current folder as in the program.
struct TDBTest : ::testing::Test
{
    // previous is declared before dir, so it is initialised first and holds the folder that was
    // current before the test.
    QString previous = QDir::currentPath();
    // QTemporaryDir fills in the XXXXXX, giving each test a fresh folder under the current one.
    // The destructor below returns to the previous folder before this member is destroyed and
    // removes it.
    QTemporaryDir dir{QDir::currentPath() + "/db-XXXXXX"};
    TDBTest() { QDir::setCurrent(dir.path()); }
    ~TDBTest() override { QDir::setCurrent(previous); }

    // Each call opens its own connection to db.s3db, so the statement runs outside TDB and sees
    // only what TDB has committed.
    static void Exec(const QString& sql)
    {
        TSQLiteDatabase db("db.s3db");
        db.ExecSQL(sql);
    }
    static int Scalar(const QString& sql)
    {
        TSQLiteDatabase db("db.s3db");
        // Reads the column named n from the first row, so every query passed in must alias its
        // single value as n.
        return TSQLiteTable(db, sql).Field(0, "n").toInt();
    }
    static int StoredCount() { return Scalar("SELECT count(*) AS n FROM glucoses"); }
};

// A download built from rows, with the decoders' own last-values text.
class TRowList : public TMeasurementList
{
public:
    // The decoder ignores its input and hands back the captured rows; LoadFromBytes with no bytes
    // runs it once, so the list is filled when it is built.
    explicit TRowList(std::vector<TReadingRow> rows)
        : TMeasurementList([rows](const TBytesList&, int, const TProcProgress&, TDecodedRows& out) { out.Rows = rows; })
    {
        LoadFromBytes({}, 0);
    }
};

TReadingRow Reading(int minute, int value, int event = 16, int second = 0)
{
    TReadingRow r;
    // Readings differ only in minute and second, so the minutes given to Readings must be distinct
    // to give distinct moments.
    r.Date = EncodeDateTime(2024, 3, 1, 8, minute, second, 0);
    r.Fields.SetS("Date", DateTimeToText(r.Date));
    r.Fields.SetI("Value", value);
    r.Fields.SetI("Event", event);
    return r;
}

std::vector<TReadingRow> Readings(std::initializer_list<int> minutes, int event = 16)
{
    std::vector<TReadingRow> rows;
    // The value is 100 plus the minute, so minute 12 gives 112 and each reading of one call has
    // its own value.
    for (int m : minutes)
        rows.push_back(Reading(m, 100 + m, event));
    return rows;
}

// A stored user with one device whose last values are those of the given download.
struct TStoredDevice
{
    // The user owns its devices, so Device points into User->Devices() and is valid only while
    // User lives and the vector is not changed.
    std::unique_ptr<TUser> User = std::make_unique<TUser>();
    TDevice* Device = nullptr;
};

TStoredDevice StoreUserWithDevice(TDB& db, const QString& lastValues)
{
    TStoredDevice s;
    s.User->SetFirstName("Anna");
    s.User->Devices().push_back(std::make_unique<TDevice>());
    s.Device = s.User->Devices().back().get();
    // Every device stored here gets the same ID code, and the lookups by that code in later tests
    // rely on it.
    s.Device->SetDeviceIDCode("ABCD0001");
    s.Device->SetLastValues(lastValues);
    // The save gives the user and its device their keys, and Device then holds the stored key.
    db.UserUpdate(*s.User);
    return s;
}

} // namespace

TEST_F(TDBTest, FirstStartLaysAnEmptyDatabase)
{
    // 1 is the language code the system reports; it chooses the default settings when no settings
    // row is stored.
    TDB db(1);
    for (const char* f : {"db.s3db", "db.conf", "db.mapping"}) {
        SCOPED_TRACE(f);
        EXPECT_TRUE(QFile::exists(f));
    }
    QStringList tables = TSqlLiteUtil::TableNames("db.s3db", false);
    tables.sort();
    // The filter counts only the four tables the program needs, so any other tables in the schema
    // do not change the result.
    EXPECT_EQ(tables.filter(QRegularExpression("^(users|devices|glucoses|option)$")).size(), 4) << tables.join(",").toStdString();
    // sqlite_sequence is SQLite's own table for AUTOINCREMENT keys, listed here because the flag
    // asks for internal tables too.
    EXPECT_TRUE(TSqlLiteUtil::TableNames("db.s3db", true).contains("sqlite_sequence"));
    // A key of 0 means the settings are built in memory and have no stored row yet.
    EXPECT_EQ(db.Option().ID(), 0);
    // A second start keeps what the first stored.
    TUser u;
    db.Update(u);
    // A second start on the same folder must keep the existing file, so the user stored above is
    // still listed.
    TDB again(1);
    EXPECT_EQ(TDB::List<TUser>(false).size(), 1u);
}

TEST_F(TDBTest, AnUnreadableDatabaseIsReportedNotReplaced)
{
    QFile junk("db.s3db");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // 2048 copies of one letter have no SQLite header, so the start cannot open the file as a
    // database.
    junk.write(QByteArray(2048, 'j'));
    junk.close();
    try {
        TDB db(1);
        FAIL() << "started on a foreign file";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith("Cannot open the database \"" + QFileInfo("db.s3db").absoluteFilePath() + "\""))
            << e.what();
    }
    // The unchanged size shows the file was neither cut short nor replaced by a fresh database.
    EXPECT_EQ(QFileInfo("db.s3db").size(), 2048);
    EXPECT_EQ(DB, nullptr);
}

// An empty file or another program's database stops the start with the file and the reason, and
// is left byte for byte as it was (no column added to a foreign table).
TEST_F(TDBTest, EmptyOrForeignDatabaseIsNamedAndLeftAlone)
{
    // The reason lists the required tables that are missing, in the order users, devices,
    // glucoses, option; the foreign case has users and devices, so only the last two are named.
    const struct { const char* name; const char* schema; const char* reason; } cases[] = {
        {"empty file", nullptr, "the file is empty"},
        {"no tables", "PRAGMA user_version = 1", "no table \"users\", \"devices\", \"glucoses\", \"option\""},
        {"foreign tables", "CREATE TABLE users (name TEXT); CREATE TABLE devices (x)", "no table \"glucoses\", \"option\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from no file, so nothing left by the previous case can make it pass.
        QFile::remove("db.s3db");
        if (c.schema) {
            TSQLiteDatabase::CreateFromSchema("db.s3db", c.schema);
        } else {
            // Opening for writing and letting the file close creates a file of zero bytes.
            QFile f("db.s3db");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        QFile before("db.s3db");
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();
        try {
            TDB db(1);
            ADD_FAILURE() << c.name << ": started";
        } catch (const EDatabaseUnusable& e) {
            EXPECT_TRUE(e.Message().contains("\"" + QFileInfo("db.s3db").absoluteFilePath() + "\"")) << e.what();
            EXPECT_TRUE(e.Message().contains(c.reason)) << e.what();
            // SQLite's own error text must not reach the message; the reason comes from the
            // start's check of the tables.
            EXPECT_FALSE(e.Message().contains("no such table")) << e.what();
        }
        QFile after("db.s3db");
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        // The bytes are compared whole, so even an added column or changed header would fail this
        // case.
        EXPECT_EQ(after.readAll(), bytes) << c.name;
        EXPECT_EQ(DB, nullptr);
    }
}

// A mapped column the database lacks is an error, not a text holding the column's name.
TEST_F(TDBTest, MappedColumnTheDatabaseLacksStopsTheStart)
{
    {
        // A first start lays db.conf and db.mapping in the folder, so the mapping can be edited
        // below.
        TDB db(1);
    }
    QFile mapping("db.mapping");
    ASSERT_TRUE(mapping.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(mapping.readAll());
    mapping.close();
    // Points the mapped field at a column no table has; the ASSERT confirms the template held the
    // exact quoted text.
    text.replace("\"field\": \"PrinterName\"", "\"field\": \"PrinterNameOld\"");
    ASSERT_TRUE(text.contains("PrinterNameOld"));
    ASSERT_TRUE(mapping.open(QIODevice::WriteOnly | QIODevice::Truncate));
    mapping.write(text.toUtf8());
    mapping.close();
    // With a stored settings row, the start reads that row through the mapping and so meets the
    // missing column.
    Exec("INSERT INTO option (ID, Language) VALUES (1, 1)");
    try {
        TDB db(1);
        FAIL() << "a missing column read back as " << db.Option().PrinterName().toStdString();
    } catch (const EDatabaseUnusable& e) {
        EXPECT_TRUE(e.Message().contains("PrinterNameOld")) << e.what();
    }
}

TEST_F(TDBTest, DefaultsFollowTheLanguageAndAreStoredWithKeyOne)
{
    // Each case gives a language code, the expected unit ordinal and the expected date format:
    // codes 3 and 4 give unit 1 and format 2, code 0 gives 0 and 0, and the others give 0 and 1.
    const struct { int code; int unit; int date; } cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 0, 1}, {3, 1, 2}, {4, 1, 2}, {5, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const auto o = TDB::DefaultOption(c.code);
        EXPECT_EQ(o->Language(), c.code);
        EXPECT_EQ(o->GlucoseUnit(), TGlucoseUnitHelper::Create(c.unit)) << c.code;
        EXPECT_EQ(o->DateFormat(), c.date) << c.code;
        EXPECT_EQ(o->TimeFormat(), 0) << c.code;
        EXPECT_EQ(o->Hypo(), 70);
        EXPECT_EQ(o->Hyper(), 200);
        EXPECT_EQ(o->GlucoseCntPerPeriod(), 7);
        EXPECT_EQ(o->ExportJpegQuality(), 90);
        EXPECT_EQ(o->ID(), 0);
    }
    {
        TDB db(4);   // Swedish
        EXPECT_EQ(db.Option().GlucoseUnit(), TGlucoseUnit::guMmolL);
        EXPECT_EQ(Scalar("SELECT count(*) AS n FROM option"), 0);   // built, not stored
        db.Option().SetPrinterName("PDF");
        // Storing the built settings gives them key 1, which is written back into the object.
        db.OptionUpdate();
        EXPECT_EQ(db.Option().ID(), 1);
    }
    EXPECT_EQ(Scalar("SELECT ID AS n FROM option"), 1);
    TDB db(1);
    // Language 4 comes back from the stored row although this start passes 1, so a stored language
    // overrides the system's.
    EXPECT_EQ(db.Option().Language(), 4);
    EXPECT_EQ(db.Option().PrinterName(), "PDF");
}

// A stored setting out of range (a damaged or hand-edited row) reads as its default; one in range
// stays as it is.
TEST_F(TDBTest, SettingsOutOfRangeReadAsTheirDefaults)
{
    // Every case starts from language 1, unit 0, period 14, kind 0 and quality 80, then applies
    // its set clause. The period keeps any value from 1 up, the top of int included, and falls
    // back to 7 for 0 or less. ExportKind keeps 0 to 3 and otherwise reads 0. An out-of-range unit
    // takes the default of the language read: Language 3 with unit -1 reads unit 1.
    const struct { const char* set; int system; int language, unit, period, kind; } cases[] = {
        {"Language = 3, GlucoseUnit = 0, GlucoseCntPerPeriod = 365, ExportKind = 3", 1, 3, 0, 365, 3},
        {"Language = 1, GlucoseUnit = 1, GlucoseCntPerPeriod = 1, ExportKind = 0", 1, 1, 1, 1, 0},
        {"GlucoseCntPerPeriod = 0", 1, 1, 0, 7, 0},
        {"GlucoseCntPerPeriod = -14", 1, 1, 0, 7, 0},
        {"GlucoseCntPerPeriod = 366", 1, 1, 0, 366, 0},       // a custom period from the dialog
        {"GlucoseCntPerPeriod = 2147483647", 1, 1, 0, 2147483647, 0},
        {"ExportKind = 4", 1, 1, 0, 14, 0},
        {"ExportKind = -1", 1, 1, 0, 14, 0},
        {"GlucoseUnit = 2", 1, 1, 0, 14, 0},
        {"Language = 3, GlucoseUnit = -1", 1, 3, 1, 14, 0},   // Finnish gets mmol/L
        {"Language = 6, GlucoseUnit = 5", 4, 4, 1, 14, 0},    // the system's language, and its unit
        {"Language = -2", 4, 4, 0, 14, 0},
    };
    {
        // The first start lays the database, so the settings rows below can be written into it.
        TDB db(1);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        // The table is emptied first, so exactly one row, with key 1, is read.
        Exec("DELETE FROM option");
        Exec("INSERT INTO option (ID, Language, GlucoseUnit, GlucoseCntPerPeriod, ExportKind, ExportJpegQuality) "
             "VALUES (1, 1, 0, 14, 0, 80)");
        Exec(QStringLiteral("UPDATE option SET %1 WHERE ID = 1").arg(QString::fromLatin1(c.set)));
        TDB db(c.system);
        EXPECT_EQ(db.Option().Language(), c.language);
        EXPECT_EQ(db.Option().GlucoseUnit(), TGlucoseUnitHelper::Create(c.unit));
        EXPECT_EQ(db.Option().GlucoseCntPerPeriod(), c.period);
        EXPECT_EQ(db.Option().ExportKind(), c.kind);
        // Quality stays 80 in every case, showing that a default on one column does not reset the
        // others.
        EXPECT_EQ(db.Option().ExportJpegQuality(), 80);
    }
}

// The unit is held as its type and stored as its ordinal, as other copies of the program read it.
TEST_F(TDBTest, TheUnitIsStoredAsItsOrdinal)
{
    {
        // Stores the settings row once, so each save in the loop updates the row with key 1.
        TDB db(1);
        db.OptionUpdate();
    }
    // guMmolL is stored as 1 and guMgdL as 0.
    for (const auto& [unit, stored] : {std::pair{TGlucoseUnit::guMmolL, 1}, std::pair{TGlucoseUnit::guMgdL, 0}}) {
        SCOPED_TRACE(stored);
        {
            TDB db(1);
            db.Option().SetGlucoseUnit(unit);
            db.OptionUpdate();
        }
        // Read on a separate connection, so the integer in the file is checked and not the value
        // TDB holds.
        EXPECT_EQ(Scalar("SELECT GlucoseUnit AS n FROM option WHERE ID = 1"), stored);
        TDB db(1);
        EXPECT_EQ(db.Option().GlucoseUnit(), unit);
    }
}

// A page period the period dialog stored survives the next start and the next settings save.
TEST_F(TDBTest, AStoredPagePeriodReadsBackAfterTheNextSave)
{
    // 1 and the periods above 365 check that neither loading nor saving clamps what the period
    // dialog stored.
    for (const int period : {1, 10, 365, 400, 1000}) {
        SCOPED_TRACE(period);
        {
            TDB db(1);
            db.Option().SetGlucoseCntPerPeriod(period);
            db.OptionUpdate();
        }
        {
            TDB db(1);
            EXPECT_EQ(db.Option().GlucoseCntPerPeriod(), period);
            db.Option().SetUsersSortBy(2);   // another setting changes and the row is saved
            db.OptionUpdate();
        }
        EXPECT_EQ(Scalar("SELECT GlucoseCntPerPeriod AS n FROM option WHERE ID = 1"), period);
    }
}

TEST_F(TDBTest, OldDatabaseGainsItsColumns)
{
    // The schema lacks every column listed below, and its settings row has no value for quality.
    TSQLiteDatabase::CreateFromSchema("db.s3db",
        "CREATE TABLE users ([ID] INTEGER PRIMARY KEY AUTOINCREMENT, [FirstName] TEXT, [LastName] TEXT, [Email] TEXT,"
        " [Gender] INTEGER, [Birthdate] TEXT, [Height] TEXT, [HeightUnit] INTEGER, [Weight] TEXT, [WeightUnit] INTEGER,"
        " [DiabeticSince] TEXT, [DiabetesType] INTEGER, [Hypo] INTEGER, [Hyper] INTEGER);"
        "CREATE TABLE devices ([ID] INTEGER PRIMARY KEY AUTOINCREMENT, [UserID] INTEGER, [Kind] INTEGER, [Model] INTEGER,"
        " [DeviceIDCode] TEXT, [LastValues] TEXT, [SyncDate] TEXT);"
        "CREATE TABLE glucoses ([ID] INTEGER PRIMARY KEY AUTOINCREMENT, [UserID] INTEGER, [DeviceID] INTEGER,"
        " [Value] INTEGER, [Event] INTEGER, [Date] TEXT);"
        "CREATE TABLE option ([ID] INTEGER PRIMARY KEY, [Addr] TEXT, [Password] TEXT, [PasswordUse] INTEGER,"
        " [GlucoseUnit] INTEGER, [GlucoseCntPerPeriod] INTEGER, [Hypo] INTEGER, [Hyper] INTEGER, [HypoColor] TEXT,"
        " [HyperColor] TEXT, [PrinterName] TEXT, [Language] INTEGER, [DateFormat] INTEGER, [TimeFormat] INTEGER);"
        "INSERT INTO option (ID, Language, Hypo, Hyper) VALUES (1, 3, 80, 180)");
    // Checked before the start to show the column really is missing until the start adds it.
    EXPECT_FALSE(TSqlLiteUtil::ColumnExists("db.s3db", "users", "phonenumber"));
    TDB db(1);
    const struct { const char* table; const char* col; } added[] = {
        {"users", "phonenumber"}, {"devices", "serialNo"}, {"option", "usersSortBy"}, {"option", "ExportKind"},
        {"option", "ExportJpegQuality"}, {"option", "HeadSettings"}, {"option", "FootSettings"},
        {"option", "PDFSettings"}, {"option", "ChartSettings"}};
    for (const auto& a : added) {
        SCOPED_TRACE(testing::Message() << a.table << "." << a.col);
        EXPECT_TRUE(TSqlLiteUtil::ColumnExists("db.s3db", a.table, a.col));
    }
    EXPECT_EQ(db.Option().ID(), 1);
    EXPECT_EQ(db.Option().Language(), 3);
    EXPECT_EQ(db.Option().Hypo(), 80);
    EXPECT_EQ(db.Option().ExportJpegQuality(), 90);   // stored before the column existed
    // The column test wants brackets; a bare column name counts as missing and adding it again is harmless.
    EXPECT_FALSE(TSqlLiteUtil::ColumnExists("db.s3db", "option", "Phonenumber"));
    EXPECT_NO_THROW(TSqlLiteUtil::ColumnAdd("db.s3db", "users", "phonenumber", "text", true));
    // A table name holding a closing bracket and a further statement must be refused with
    // EArgumentException.
    EXPECT_THROW(TSqlLiteUtil::ColumnAdd("db.s3db", "users]; DROP TABLE users; --", "x", "TEXT", true), EArgumentException);
}

// A "db.conf" that names another database: that one file is checked, upgraded and used, and the
// messages name it; no "db.s3db" is laid beside it.
TEST_F(TDBTest, TheDatabaseThatDbConfNamesIsTheOneUpgradedAndUsed)
{
    // Writes a db.conf that names database as the SQLite file to use.
    auto conf = [](const QString& database) {
        QFile::remove("db.conf");
        QFile f("db.conf");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"persistence": {"release": {"database_adapter": "sqlite", "database_connection_string": ")"
                + database.toUtf8() + R"("}}})");
    };
    // db.conf is written before the start, and the old-schema file it names is created before the
    // start too, so TDB finds both already there.
    conf("other.s3db");
    // Written before the phone number and the option columns were added.
    TSQLiteDatabase::CreateFromSchema("other.s3db",
        "CREATE TABLE users ([ID] INTEGER PRIMARY KEY AUTOINCREMENT, [FirstName] TEXT, [LastName] TEXT, [Email] TEXT,"
        " [Gender] INTEGER, [Birthdate] TEXT, [Height] TEXT, [HeightUnit] INTEGER, [Weight] TEXT, [WeightUnit] INTEGER,"
        " [DiabeticSince] TEXT, [DiabetesType] INTEGER, [Hypo] INTEGER, [Hyper] INTEGER);"
        "CREATE TABLE devices ([ID] INTEGER PRIMARY KEY AUTOINCREMENT, [UserID] INTEGER, [Kind] INTEGER, [Model] INTEGER,"
        " [DeviceIDCode] TEXT, [LastValues] TEXT, [SyncDate] TEXT);"
        "CREATE TABLE glucoses ([ID] INTEGER PRIMARY KEY AUTOINCREMENT, [UserID] INTEGER, [DeviceID] INTEGER,"
        " [Value] INTEGER, [Event] INTEGER, [Date] TEXT);"
        "CREATE TABLE option ([ID] INTEGER PRIMARY KEY, [Addr] TEXT, [Password] TEXT, [PasswordUse] INTEGER,"
        " [GlucoseUnit] INTEGER, [GlucoseCntPerPeriod] INTEGER, [Hypo] INTEGER, [Hyper] INTEGER, [HypoColor] TEXT,"
        " [HyperColor] TEXT, [PrinterName] TEXT, [Language] INTEGER, [DateFormat] INTEGER, [TimeFormat] INTEGER);"
        "INSERT INTO users (FirstName) VALUES ('Aino');"
        "INSERT INTO option (ID, Language, Hypo, Hyper) VALUES (1, 3, 80, 180)");
    {
        TDB db(1);
        EXPECT_EQ(db.Option().Hypo(), 80) << "the settings row of the named database";
        EXPECT_TRUE(TSqlLiteUtil::ColumnExists("other.s3db", "users", "phonenumber"));
        const TObjectList<TUser> users = TDB::List<TUser>(true);
        ASSERT_EQ(users.size(), 1u);
        EXPECT_EQ(users[0]->FirstName(), "Aino");
    }
    EXPECT_FALSE(QFile::exists("db.s3db")) << "a second database was laid beside the named one";

    // A named database that is not there is told by its own name.
    conf("missing.s3db");
    // The named file is missing: the start must fail, name that file, and not lay a new db.s3db in
    // its place.
    try {
        TDB db(1);
        ADD_FAILURE() << "started without its database";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains("\"" + QFileInfo("missing.s3db").absoluteFilePath() + "\"")) << e.what();
    }
    EXPECT_FALSE(QFile::exists("db.s3db"));
    EXPECT_EQ(DB, nullptr);
}

TEST_F(TDBTest, LogFilesOfTheDataFolderAreRemoved)
{
    // b.LOG.log ends in .log and is removed. keep.txt has another extension and stays. sub/c.log
    // is in a subfolder and stays, so only the data folder's own level is cleaned.
    for (const char* f : {"a.log", "b.LOG.log", "keep.txt", "sub/c.log"}) {
        // For names without a folder the path is ".", which already exists; only sub is created.
        QDir().mkpath(QFileInfo(f).path());
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    TDB db(1);
    EXPECT_FALSE(QFile::exists("a.log"));
    EXPECT_FALSE(QFile::exists("b.LOG.log"));
    EXPECT_TRUE(QFile::exists("keep.txt"));
    EXPECT_TRUE(QFile::exists("sub/c.log"));
}

TEST_F(TDBTest, NewUserWithNewDeviceAndTheirRelations)
{
    TDB db(1);
    TStringList info;
    // The lookup below finds the device by its ID followed by its ID code, "00112233" then "4455".
    SetInfo(info, ikType, 2);
    SetInfo(info, ikModel, 5);
    SetInfo(info, ikID, "00112233");
    SetInfo(info, ikIDCode, "4455");
    TUser user;
    // Quotes, a semicolon and SQL text in the name must be stored and read back unchanged.
    user.SetFirstName("O'Brien \"Bob\"; DROP TABLE users");
    user.SetPhonenumber("+358 40 123");
    // The device is built while the user's key is still 0; the save must then set the device's
    // user key to the new one.
    user.Devices().push_back(std::make_unique<TDevice>(info, user.ID()));
    db.UserUpdate(user);
    ASSERT_NE(user.ID(), 0);
    EXPECT_EQ(user.Devices().front()->UserID(), user.ID());

    std::unique_ptr<TDevice> found;
    ASSERT_TRUE(db.DeviceExists("001122334455", found));
    EXPECT_EQ(found->UserID(), user.ID());   // stored with the key, not only in memory
    EXPECT_EQ(found->Kind(), 2);
    EXPECT_FALSE(db.DeviceExists("nothing", found));
    // A lookup that finds nothing also resets found, so nothing from an earlier call is left in
    // it.
    EXPECT_EQ(found, nullptr);

    TRowList rows(Readings({1, 2, 3}));
    ASSERT_TRUE(db.DevicePacketSync(*user.Devices().front(), rows));

    auto plain = TDB::Get<TUser>(user.ID(), false);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->FirstName(), user.FirstName());
    EXPECT_EQ(plain->Phonenumber(), "+358 40 123");
    EXPECT_EQ(plain->Devices().size(), 1u);   // the card lists them without relations
    EXPECT_TRUE(plain->Glucoses().empty());
    // With true the relations are loaded as well, so the three synced readings appear.
    auto full = TDB::Get<TUser>(user.ID(), true);
    EXPECT_EQ(full->Glucoses().size(), 3u);
    EXPECT_EQ(TDB::List<TUser>(true).front()->Glucoses().size(), 3u);
    EXPECT_EQ(TDB::ListByUser<TGlucose>(user.ID()).size(), 3u);
    // A key one past the user's finds nothing, for a list as for Get.
    EXPECT_EQ(TDB::ListByUser<TDevice>(user.ID() + 1).size(), 0u);
    EXPECT_EQ(TDB::Get<TUser>(user.ID() + 1, true), nullptr);

    // Saving the user again rewrites neither its devices nor its readings twice.
    db.UserUpdate(*full);
    EXPECT_EQ(StoredCount(), 3);
    EXPECT_EQ(TDB::List<TDevice>(false).size(), 1u);
}

TEST_F(TDBTest, DeviceChecks)
{
    TDB db(1);
    auto s = StoreUserWithDevice(db, "");
    TDevice twin;
    twin.SetDeviceIDCode("ABCD0001");
    // A second device with the same ID code and user 0 makes the lookup by code find two rows.
    db.Update(twin);
    std::unique_ptr<TDevice> found;
    try {
        db.DeviceExists("ABCD0001", found);
        FAIL();
    } catch (const EdormException& e) {
        EXPECT_EQ(e.Message(), "Not expected multiple result rows ");
    }

    EXPECT_FALSE(db.DeviceUserExists(nullptr));
    EXPECT_TRUE(db.DeviceUserExists(s.Device));
    EXPECT_FALSE(db.DeviceUserExists(&twin));   // user 0 does not exist: the device goes
    // The check above removed the device whose user is missing, so the code again leads to one
    // device, the stored one.
    EXPECT_TRUE(db.DeviceExists("ABCD0001", found));
    EXPECT_EQ(found->ID(), s.Device->ID());
}

TEST_F(TDBTest, DownloadsMergeAfterTheLastValues)
{
    const auto L = Readings({10, 11, 12, 13, 14});   // the stored last values
    // Appends b to a copy of a, so downloads can be built from pieces.
    auto with = [](std::vector<TReadingRow> a, const std::vector<TReadingRow>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The same minutes as L but 30 seconds later, so none of these readings matches an item of the
    // last values and all five are stored.
    std::vector<TReadingRow> seconds;
    for (int m : {10, 11, 12, 13, 14})
        seconds.push_back(Reading(m, 100 + m, 16, 30));
    // stored is the number of readings after the last full occurrence of the last values. With L,
    // 15, L, 30, 31 only 30 and 31 are stored. A download ending with the start of L, as 10, 11,
    // 12 does, stores nothing. When L never appears whole, as when its first reading has 999, all
    // six readings are new.
    const struct { const char* name; std::vector<TReadingRow> rows; int stored; } cases[] = {
        {"ends with the last values", with(Readings({1, 2, 3}), L), 0},
        {"new readings after them", with(with(Readings({1}), L), Readings({20, 21})), 2},
        {"later of two occurrences", with(with(with(L, Readings({15})), L), Readings({30, 31})), 2},
        {"partial run at the end", with(Readings({1, 2}), Readings({10, 11, 12})), 0},
        {"no shared run", Readings({40, 41, 42}), 3},
        {"readings with seconds", seconds, 5},
        {"value differs", with(Readings({1}), {Reading(10, 999), L[1], L[2], L[3], L[4]}), 6},
        {"empty download", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDB db(1);
        // Readings of earlier cases are removed, so StoredCount counts only this case's rows.
        TDBTest::Exec("DELETE FROM glucoses");
        TRowList stored(L);
        // The device starts with L's last-values text, as if L had been the previous download.
        auto s = StoreUserWithDevice(db, stored.LastValues());
        TRowList download(c.rows);
        ASSERT_TRUE(db.DevicePacketSync(*s.Device, download));
        EXPECT_EQ(StoredCount(), c.stored);
        // The new last values come from the download even when nothing was stored, and they are
        // written to the device's row as well as to the object.
        EXPECT_EQ(s.Device->LastValues(), download.LastValues());
        std::unique_ptr<TDevice> reloaded;
        db.DeviceExists("ABCD0001", reloaded);
        EXPECT_EQ(reloaded->LastValues(), download.LastValues());
        // The sync date is the time of the sync, within five seconds.
        EXPECT_LT(SecondsBetween(reloaded->SyncDateTime(), Now()), 5);
        db.UserDelete(s.User->ID());
    }
}

// The last-values text caps a value at 999: a higher reading among the newest five still matches.
TEST_F(TDBTest, ReadingAbove999AmongTheLastValuesIsNotStoredAgain)
{
    TDB db(1);
    auto rows = Readings({10, 11, 12});
    rows.push_back(Reading(13, 1200));
    TRowList first(rows);
    auto s = StoreUserWithDevice(db, "");
    ASSERT_TRUE(db.DevicePacketSync(*s.Device, first));
    EXPECT_EQ(StoredCount(), 4);
    // The second download repeats the first four readings and adds one, so only that one is
    // stored; syncing it again stores nothing, although one of its last items holds the capped
    // 1200.
    rows.push_back(Reading(14, 95));
    TRowList second(rows);
    ASSERT_TRUE(db.DevicePacketSync(*s.Device, second));
    EXPECT_EQ(StoredCount(), 5);
    ASSERT_TRUE(db.DevicePacketSync(*s.Device, second));
    EXPECT_EQ(StoredCount(), 5);
    // The reading itself is stored with its full value, not the capped one.
    EXPECT_EQ(Scalar("SELECT max(Value) AS n FROM glucoses"), 1200);
}

// A failed save leaves no new key behind: the retry inserts, and overwrites nobody.
TEST_F(TDBTest, FailedSaveGivesBackTheKeys)
{
    TDB db(1);
    TUser anna;
    anna.SetFirstName("Anna");
    anna.Devices().push_back(std::make_unique<TDevice>());
    anna.Devices().back()->SetDeviceIDCode("A1");
    // The trigger aborts only the first person's insert, so her save fails partway through.
    Exec("CREATE TRIGGER refuse BEFORE INSERT ON users WHEN NEW.FirstName = 'Anna' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_THROW(db.UserUpdate(anna), ESQLiteException);
    // Her keys go back to 0 and she stays dirty, so the retry inserts new rows instead of updating
    // rows under keys that may since have gone to someone else.
    EXPECT_EQ(anna.ID(), 0);
    EXPECT_EQ(anna.Devices().front()->ID(), 0);
    EXPECT_EQ(anna.ObjStatus(), osDirty);

    TUser bruno;   // takes the keys the failed save had held
    bruno.SetFirstName("Bruno");
    bruno.Devices().push_back(std::make_unique<TDevice>());
    bruno.Devices().back()->SetDeviceIDCode("B1");
    db.UserUpdate(bruno);
    Exec("DROP TRIGGER refuse");
    db.UserUpdate(anna);
    // Different keys show the retry took new keys and did not reuse the second person's.
    EXPECT_NE(anna.ID(), bruno.ID());
    EXPECT_EQ(TDB::Get<TUser>(bruno.ID(), false)->FirstName(), "Bruno");
    std::unique_ptr<TDevice> b1;
    ASSERT_TRUE(db.DeviceExists("B1", b1));
    EXPECT_EQ(b1->UserID(), bruno.ID());
    EXPECT_EQ(TDB::List<TUser>(false).size(), 2u);
    EXPECT_EQ(TDB::List<TDevice>(false).size(), 2u);
}

// A person saved with a meter that holds a download stores the three together or none of them:
// a readings insert that fails in the middle takes the person and the meter back with it.
TEST_F(TDBTest, PersonMeterAndDownloadAreStoredTogetherOrNotAtAll)
{
    TDB db(1);
    // Shared, so after the failure the test can check that the meter still holds this same
    // download.
    const auto download = std::make_shared<TRowList>(Readings({1, 2, 3}));
    TUser anna;
    anna.SetFirstName("Anna");
    anna.Devices().push_back(std::make_unique<TDevice>());
    TDevice& meter = *anna.Devices().back();
    meter.SetDeviceIDCode("A1");
    meter.SetDownload(download);
    // Value 102 belongs to the second of the three readings (100 plus minute 2), so the insert
    // fails after the person, the meter and one reading went in.
    Exec("CREATE TRIGGER refuse BEFORE INSERT ON glucoses WHEN NEW.Value = 102 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    try {
        db.UserUpdate(anna);
        FAIL() << "a failed readings insert passed as success";
    } catch (const ESQLiteException& e) {
        EXPECT_TRUE(e.Message().contains("refused")) << e.what();
    }
    // No table keeps a row: the person and the meter inserted before the abort are rolled back
    // with it.
    EXPECT_EQ(Scalar("SELECT count(*) AS n FROM users"), 0);
    EXPECT_EQ(Scalar("SELECT count(*) AS n FROM devices"), 0);
    EXPECT_EQ(StoredCount(), 0);
    // Her key, the meter's keys, its last values and its sync date all return to what they were
    // before the save.
    EXPECT_EQ(anna.ID(), 0);
    EXPECT_EQ(meter.ID(), 0);
    EXPECT_EQ(meter.UserID(), 0);
    EXPECT_EQ(meter.LastValues(), "");
    EXPECT_EQ(meter.SyncDate(), "");
    EXPECT_EQ(meter.Download(), download) << "kept for another try";

    Exec("DROP TRIGGER refuse");
    db.UserUpdate(anna);
    // A successful save uses up the download, so a later save has nothing to merge.
    EXPECT_EQ(meter.Download(), nullptr);
    EXPECT_EQ(meter.LastValues(), download->LastValues());
    const auto stored = TDB::ListByUser<TGlucose>(anna.ID());
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored.front()->DeviceID(), meter.ID());
    std::unique_ptr<TDevice> found;
    ASSERT_TRUE(db.DeviceExists("A1", found));
    EXPECT_EQ(found->UserID(), anna.ID());
    EXPECT_EQ(found->LastValues(), download->LastValues());
    EXPECT_FALSE(found->SyncDate().isEmpty());
    // Saved again (the person edited later): nothing is stored twice.
    db.UserUpdate(anna);
    EXPECT_EQ(StoredCount(), 3);
}

// A user or device deleted meanwhile is not brought back by saving a stale copy.
TEST_F(TDBTest, StaleDeletedUserOrDeviceStaysDeleted)
{
    TDB db(1);
    auto s = StoreUserWithDevice(db, "");
    // The stale copy of the user and its device must throw on save instead of inserting their rows
    // again.
    db.UserDelete(s.User->ID());
    s.User->SetLastName("stale");
    EXPECT_THROW(db.UserUpdate(*s.User), EdormException);
    EXPECT_THROW(db.Update(*s.Device), EdormException);
    EXPECT_TRUE(TDB::List<TUser>(false).empty());
    EXPECT_TRUE(TDB::List<TDevice>(false).empty());
    // The settings row alone is stored under its key when it has no row.
    db.Option().SetID(1);
    EXPECT_NO_THROW(db.OptionUpdate());
    EXPECT_EQ(Scalar("SELECT count(*) AS n FROM option WHERE ID = 1"), 1);
}

TEST_F(TDBTest, NewRowsStartAfterTheLastValuesWherever)
{
    TDB db(1);
    // Readings with three-digit events give 18-character items, which now merge like any other.
    const auto L = Readings({10, 11, 12}, 128);
    TRowList stored(L);
    ASSERT_EQ(stored.LastValues().section(',', 0, 0).size(), 18);
    auto s = StoreUserWithDevice(db, stored.LastValues());
    auto rows = L;
    // One new reading follows the three stored ones, so exactly one row is stored.
    rows.push_back(Reading(13, 90, 128));
    TRowList download(rows);
    ASSERT_TRUE(db.DevicePacketSync(*s.Device, download));
    EXPECT_EQ(StoredCount(), 1);
    // The next download of the same meter stores nothing twice.
    ASSERT_TRUE(db.DevicePacketSync(*s.Device, download));
    EXPECT_EQ(StoredCount(), 1);
    const auto g = TDB::ListByUser<TGlucose>(s.User->ID());
    EXPECT_EQ(g.front()->Value(), 90);
    EXPECT_EQ(g.front()->Event(), 128);
    EXPECT_EQ(g.front()->DeviceID(), s.Device->ID());
}

TEST_F(TDBTest, SyncStoresNothingWhenItCannot)
{
    TDB db(1);
    TRowList download(Readings({1, 2}));
    TDevice orphan;   // no user
    // A device without a user is refused with false, and nothing is stored, not even the device.
    EXPECT_FALSE(db.DevicePacketSync(orphan, download));
    EXPECT_EQ(StoredCount(), 0);
    EXPECT_EQ(orphan.ID(), 0);

    auto s = StoreUserWithDevice(db, "2024030108101");   // a damaged item
    // The damaged last values make the sync throw before anything is stored, and the device keeps
    // its text.
    EXPECT_THROW(db.DevicePacketSync(*s.Device, download), Exception);
    EXPECT_EQ(StoredCount(), 0);
    EXPECT_EQ(s.Device->LastValues(), "2024030108101");

    // The device's row cannot be written after the readings were: none of them stays.
    s.Device->SetLastValues("");
    // Stores the cleared last values, so the row and the object agree before the trigger is added.
    db.Update(*s.Device);
    // Every update of devices aborts while inserts into glucoses still succeed, so the failure
    // comes only after the readings were written.
    Exec("CREATE TRIGGER refuse BEFORE UPDATE ON devices BEGIN SELECT RAISE(ABORT, 'refused'); END");
    try {
        db.DevicePacketSync(*s.Device, download);
        FAIL();
    } catch (const ESQLiteException& e) {
        EXPECT_TRUE(e.Message().contains("refused"));
    }
    EXPECT_EQ(StoredCount(), 0);
    // The object keeps its old last values and empty sync date, matching the row that was rolled
    // back.
    EXPECT_EQ(s.Device->LastValues(), "");
    EXPECT_EQ(s.Device->SyncDate(), "");
}

TEST_F(TDBTest, UserDeleteIsAllOrNothing)
{
    TDB db(1);
    auto s = StoreUserWithDevice(db, "");
    auto other = StoreUserWithDevice(db, "");
    TRowList download(Readings({1, 2, 3}));
    // Two users with three readings each, so deleting one must leave the other's three.
    db.DevicePacketSync(*s.Device, download);
    db.DevicePacketSync(*other.Device, download);

    Exec("CREATE TRIGGER refuse BEFORE DELETE ON users BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The refused delete of the user row also keeps the readings and devices that would have gone
    // with it.
    EXPECT_THROW(db.UserDelete(s.User->ID()), ESQLiteException);
    EXPECT_EQ(StoredCount(), 6);
    EXPECT_EQ(TDB::List<TDevice>(false).size(), 2u);
    EXPECT_EQ(TDB::List<TUser>(false).size(), 2u);

    Exec("DROP TRIGGER refuse");
    db.UserDelete(s.User->ID());
    EXPECT_EQ(TDB::Get<TUser>(s.User->ID(), false), nullptr);
    EXPECT_EQ(TDB::ListByUser<TGlucose>(s.User->ID()).size(), 0u);
    EXPECT_EQ(TDB::ListByUser<TDevice>(s.User->ID()).size(), 0u);
    EXPECT_EQ(StoredCount(), 3);
    // Deleting a key that no user has is not an error.
    EXPECT_NO_THROW(db.UserDelete(12345));
}

// Keys another SQLite tool wrote, at and beyond what 32 bits hold: the person, her meter and her
// readings are found, synchronised, saved and deleted under their own keys.
TEST_F(TDBTest, KeysBeyond32BitsStayThePersonsOwn)
{
    TDB db(1);
    TOtherProgram other;
    // Each case gives keys at or beyond the 32-bit limit, and the case starts from empty tables.
    for (const TLargeKeys& c : LargeKeyCases()) {
        SCOPED_TRACE(c.Name);
        const QString user = QString::number(c.User);
        const QString meter = QString::number(c.Device);
        other.Exec(QStringLiteral("DELETE FROM glucoses; DELETE FROM devices; DELETE FROM users;"));
        // The other program writes the person with one meter and three readings under the case's
        // keys.
        LargeKeyPersonWrite(other, c, {QString(), QStringLiteral("BIG00001"), 90, QStringLiteral("2024-02-01")});

        // The count must be found under the person's full key.
        EXPECT_EQ(TDB::CountByUser<TGlucose>().value(c.User), 3);
        const std::unique_ptr<TUser> shown = TDB::Get<TUser>(c.User, false);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->ID(), c.User);
        ASSERT_EQ(shown->Devices().size(), 1u);
        EXPECT_EQ(shown->Devices().front()->ID(), c.Device);
        EXPECT_EQ(shown->Devices().front()->UserID(), c.User);
        const std::unique_ptr<TUser> whole = TDB::Get<TUser>(c.User, true);
        ASSERT_EQ(whole->Glucoses().size(), 3u);
        EXPECT_EQ(whole->Glucoses().front()->DeviceID(), c.Device);

        std::unique_ptr<TDevice> device;
        ASSERT_TRUE(db.DeviceExists("BIG00001", device));
        EXPECT_TRUE(db.DeviceUserExists(device.get()));
        TRowList download(Readings({1, 2}));
        EXPECT_TRUE(db.DevicePacketSync(*device, download));
        // The two synced readings join the three, all under the person's and the meter's full
        // keys.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) AS n FROM glucoses WHERE UserID = %1 AND DeviceID = %2").arg(user, meter)), 5);
        EXPECT_EQ(StoredCount(), 5);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) AS n FROM devices WHERE ID = %1 AND LastValues <> ''").arg(meter)), 1);

        const std::unique_ptr<TUser> edited = TDB::Get<TUser>(c.User, false);
        edited->SetLastName("Virtanen");
        db.UserUpdate(*edited);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) AS n FROM users WHERE ID = %1 AND LastName = 'Virtanen'").arg(user)), 1);
        // One user row and one device row show the save updated the existing rows rather than
        // adding new ones.
        EXPECT_EQ(Scalar("SELECT count(*) AS n FROM users"), 1);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) AS n FROM devices WHERE UserID = %1").arg(user)), 1);
        EXPECT_EQ(TGlucoseDbAdater(c.User).GetCount(), 5) << "what the views, the export and the report read";

        db.UserDelete(c.User);
        EXPECT_EQ(Scalar("SELECT count(*) AS n FROM users"), 0);
        EXPECT_EQ(Scalar("SELECT count(*) AS n FROM devices"), 0);
        EXPECT_EQ(StoredCount(), 0);
    }
}

// The keys handed out after one that another tool wrote at the top of the 32-bit range.
TEST_F(TDBTest, ANewPersonAfterTheKey2147483647GetsAKeyOfHerOwn)
{
    TDB db(1);
    TOtherProgram other;
    // Rows at key 2147483647 make the next AUTOINCREMENT key 2147483648, which does not fit in 32
    // bits.
    other.Exec("INSERT INTO users (ID, FirstName) VALUES (2147483647, 'Anna');"
               "INSERT INTO devices (ID, UserID, DeviceIDCode) VALUES (2147483647, 2147483647, 'A1')");
    TUser berta;
    berta.SetFirstName("Berta");
    berta.Devices().push_back(std::make_unique<TDevice>());
    TDevice& meter = *berta.Devices().back();
    meter.SetDeviceIDCode("B1");
    meter.SetDownload(std::make_shared<TRowList>(Readings({1, 2, 3})));
    db.UserUpdate(berta);

    // The person, the meter and the meter's user key all carry the key beyond 32 bits.
    EXPECT_EQ(berta.ID(), 2147483648LL);
    EXPECT_EQ(meter.ID(), 2147483648LL);
    EXPECT_EQ(meter.UserID(), 2147483648LL);
    EXPECT_EQ(Scalar("SELECT count(*) AS n FROM devices WHERE ID = 2147483648 AND UserID = 2147483648 AND DeviceIDCode = 'B1'"), 1);
    EXPECT_EQ(Scalar("SELECT count(*) AS n FROM glucoses WHERE UserID = 2147483648 AND DeviceID = 2147483648"), 3);
    EXPECT_EQ(StoredCount(), 3);
    EXPECT_EQ(Scalar("SELECT count(*) AS n FROM devices WHERE UserID = 2147483647 AND DeviceIDCode = 'A1'"), 1) << "Anna keeps hers";
}

// Another program has already removed the person's row: deleting her still removes her meters and
// readings in one transaction, or raises and removes nothing.
TEST_F(TDBTest, DeletingAPersonWhoseRowIsGoneTakesHerMetersAndReadings)
{
    const struct
    {
        const char* Name;
        const char* Refuse;   // a trigger that makes the delete fail, or none
        int Left;             // her meters and readings left
    } cases[] = {
        {"deleted", nullptr, 0},
        {"the readings' delete refused", "CREATE TRIGGER refuse BEFORE DELETE ON glucoses BEGIN SELECT RAISE(ABORT, 'refused'); END", 4},
        {"the meter's delete refused", "CREATE TRIGGER refuse BEFORE DELETE ON devices BEGIN SELECT RAISE(ABORT, 'refused'); END", 4},
    };
    TDB db(1);
    TOtherProgram other;
    // Left counts her one meter plus her three readings, 4 in all when the delete is refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts without the trigger and with empty tables.
        other.Exec("DROP TRIGGER IF EXISTS refuse; DELETE FROM glucoses; DELETE FROM devices; DELETE FROM users");
        auto s = StoreUserWithDevice(db, "");
        auto kept = StoreUserWithDevice(db, "");
        TRowList download(Readings({1, 2, 3}));
        db.DevicePacketSync(*s.Device, download);
        db.DevicePacketSync(*kept.Device, download);
        const qint64 id = s.User->ID();
        // The other program removes only her user row; her meter and readings stay until the
        // delete below.
        other.Exec(QStringLiteral("DELETE FROM users WHERE ID = %1").arg(id));
        if (c.Refuse) {
            other.Exec(c.Refuse);
            EXPECT_THROW(db.UserDelete(id), ESQLiteException);
        } else {
            db.UserDelete(id);
        }
        EXPECT_EQ(TDB::ListByUser<TDevice>(id).size() + TDB::ListByUser<TGlucose>(id).size(), static_cast<size_t>(c.Left));
        // The other person keeps her meter and readings in every case.
        EXPECT_EQ(TDB::ListByUser<TDevice>(kept.User->ID()).size(), 1u);
        EXPECT_EQ(TDB::ListByUser<TGlucose>(kept.User->ID()).size(), 3u);
    }
}

// A lookup that fails is no lookup that found nothing: the meter of a person the database could not
// be asked about stays.
TEST_F(TDBTest, AFailedLookupOfTheMetersPersonDeletesNothing)
{
    TDB db(1);
    auto s = StoreUserWithDevice(db, "");
    TOtherProgram::SetBusyTimeout(50);
    TOtherProgram other;
    // An exclusive transaction of the other program locks the file, so the lookup cannot read and
    // must throw rather than report that the user is missing.
    other.Exec("BEGIN EXCLUSIVE");
    EXPECT_THROW(db.DeviceUserExists(s.Device), ESQLiteException);
    other.Exec("COMMIT");
    // The device row is still there, so the failed lookup deleted nothing.
    EXPECT_EQ(Scalar("SELECT count(*) AS n FROM devices"), 1);
    EXPECT_TRUE(db.DeviceUserExists(s.Device));
}

TEST_F(TDBTest, ReadingsSortByTheirDateText)
{
    TObjectList<TGlucose> list;
    // Dates in this fixed-width text form sort as text in time order, so the earliest one comes
    // first.
    for (const char* d : {"2024-03-01 08:10:00.000", "2023-12-31 23:59:59.999", "2024-03-01 08:09:00.000"}) {
        list.push_back(std::make_unique<TGlucose>());
        list.back()->SetDate(d);
    }
    TDB::UserGlucoseSort(list);
    EXPECT_EQ(list[0]->Date(), "2023-12-31 23:59:59.999");
    EXPECT_EQ(list[2]->Date(), "2024-03-01 08:10:00.000");
}

// Readings of the same moment keep the order they were stored in, whether or not the list
// needed sorting.
TEST_F(TDBTest, ReadingsOfTheSameDateKeepTheirOrder)
{
    // order gives the original positions, held in Value, in the order expected after sorting; in
    // the second case the two equal dates keep their order, 1 then 2.
    struct Case { const char* name; std::vector<const char*> dates; std::vector<int> order; };
    const std::vector<Case> cases = {
        {"in order", {"2024-01-01 08:00:00.000", "2024-01-01 08:00:00.000", "2024-01-02 08:00:00.000"}, {0, 1, 2}},
        {"out of order", {"2024-01-02 08:00:00.000", "2024-01-01 08:00:00.000", "2024-01-01 08:00:00.000"}, {1, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TObjectList<TGlucose> list;
        for (size_t i = 0; i < c.dates.size(); ++i) {
            list.push_back(std::make_unique<TGlucose>());
            list.back()->SetDate(c.dates[i]);
            list.back()->SetValue(static_cast<int>(i));
        }
        TDB::UserGlucoseSort(list);
        for (size_t i = 0; i < c.order.size(); ++i)
            EXPECT_EQ(list[i]->Value(), c.order[i]);
    }
}

TEST_F(TDBTest, MissingConfigurationFailsTheOperation)
{
    TDB db(1);
    // The mapping is removed after the start; the next save reads the configuration again, fails,
    // and leaves the key 0.
    QFile::remove("db.mapping");
    TUser u;
    EXPECT_THROW(db.Update(u), EdormException);
    EXPECT_EQ(u.ID(), 0);
}

// A view's person is loaded once for several views; whatever changes that person afterwards, the
// next load shows the change.
TEST_F(TDBTest, APersonLoadedAgainShowsEveryChange)
{
    const struct
    {
        const char* name;
        // change acts after the first load, and check gets the result of a new load, which is null
        // once the person is gone.
        std::function<void(TDB&, TStoredDevice&)> change;
        std::function<void(const TUser*)> check;
    } cases[] = {
        {"saved with a new name and target",
         [](TDB& db, TStoredDevice& s) {
             s.User->SetFirstName("Berit");
             s.User->SetHypo(65);
             db.UserUpdate(*s.User);
         },
         [](const TUser* u) {
             ASSERT_NE(u, nullptr);
             EXPECT_EQ(u->FirstName(), "Berit");
             EXPECT_EQ(u->Hypo(), 65);
         }},
        {"a meter's download merged",
         [](TDB& db, TStoredDevice& s) {
             TRowList download(Readings({1, 2}));
             ASSERT_TRUE(db.DevicePacketSync(*s.Device, download));
         },
         [](const TUser* u) {
             ASSERT_NE(u, nullptr);
             ASSERT_EQ(u->Devices().size(), 1u);
             EXPECT_EQ(u->Devices()[0]->LastValues(), TRowList(Readings({1, 2})).LastValues());
         }},
        {"its meter saved on its own",
         [](TDB& db, TStoredDevice& s) {
             s.Device->SetSerialNo("SN-7");
             db.Update(*s.Device);
         },
         [](const TUser* u) {
             ASSERT_NE(u, nullptr);
             ASSERT_EQ(u->Devices().size(), 1u);
             EXPECT_EQ(u->Devices()[0]->SerialNo(), "SN-7");
         }},
        {"deleted", [](TDB& db, TStoredDevice& s) { db.UserDelete(s.User->ID()); },
         [](const TUser* u) { EXPECT_EQ(u, nullptr); }},
        // Another program's write, at once after the load.
        {"changed in the file by someone else",
         [](TDB&, TStoredDevice& s) { Exec(Format("UPDATE users SET FirstName = 'Cilla' WHERE ID = %d", {s.User->ID()})); },
         [](const TUser* u) {
             ASSERT_NE(u, nullptr);
             EXPECT_EQ(u->FirstName(), "Cilla");
         }},
        // What a caller does with its copy stays with that copy.
        {"a loaded copy changed by its caller",
         [](TDB&, TStoredDevice& s) {
             std::unique_ptr<TUser> copy = TDB::Get<TUser>(s.User->ID(), false);
             copy->SetFirstName("Doris");
             copy->Devices().clear();
         },
         [](const TUser* u) {
             ASSERT_NE(u, nullptr);
             EXPECT_EQ(u->FirstName(), "Anna");
             EXPECT_EQ(u->Devices().size(), 1u);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDB db(1);
        TStoredDevice s = StoreUserWithDevice(db, "");
        // The first load comes before the change, so a copy kept from it would be out of date.
        const std::unique_ptr<TUser> before = TDB::Get<TUser>(s.User->ID(), false);
        ASSERT_NE(before, nullptr);
        EXPECT_EQ(before->FirstName(), "Anna");
        EXPECT_EQ(before->Devices().size(), 1u);
        c.change(db, s);
        c.check(TDB::Get<TUser>(s.User->ID(), false).get());
        // The user is deleted unless the case already did so, and the next case starts without
        // her.
        if (TDB::Get<TUser>(s.User->ID(), false))
            db.UserDelete(s.User->ID());
    }
}

// Another program deleted the person (with its meters) after it was loaded: saving the loaded copy
// names the person, brings back neither the person nor a meter, and stores no new meter.
TEST_F(TDBTest, SavingAPersonDeletedByAnotherProgramNamesThePerson)
{
    TDB db(1);
    TStoredDevice s = StoreUserWithDevice(db, "");
    s.User->SetLastName("Berg");
    TOtherProgram other;
    // The other program deletes her devices and user row after the copy was loaded.
    other.Exec(Format("DELETE FROM devices WHERE UserID = %d; DELETE FROM users WHERE ID = %d", {s.User->ID(), s.User->ID()}));
    // A new meter is added to the copy; the failed save must not store it.
    s.User->Devices().push_back(std::make_unique<TDevice>());
    s.User->Devices().back()->SetDeviceIDCode("ABCD0002");
    try {
        db.UserUpdate(*s.User);
        ADD_FAILURE() << "saved";
    } catch (const EUserNotStored& e) {
        // The message takes the first and last names from the copy being saved.
        EXPECT_EQ(e.Message(), "The user \"Anna Berg\" no longer exists in the database.");
    }
    EXPECT_EQ(Scalar("SELECT count(*) AS n FROM users"), 0);
    EXPECT_EQ(Scalar("SELECT count(*) AS n FROM devices"), 0);
}

// In WAL mode another program's commits go to "db.s3db-wal", and the main file stays as it was:
// a person loaded again after each of them is the person as committed, name and targets.
TEST_F(TDBTest, APersonLoadedAgainInWalModeShowsAnotherProgramsCommits)
{
    TDB db(1);
    TStoredDevice s = StoreUserWithDevice(db, "");
    const qint64 id = s.User->ID();
    TOtherProgram other;
    // Puts the file in WAL mode, so the other program's later commits go to the -wal file until a
    // checkpoint.
    other.Exec("PRAGMA journal_mode=WAL");
    ASSERT_EQ(TDB::Get<TUser>(id, false)->FirstName(), "Anna");
    const struct
    {
        const char* first;
        int hypo;
    } commits[] = {{"Cilla", 65}, {"Doris", 75}, {"Doris", 80}};
    for (const auto& c : commits) {
        SCOPED_TRACE(c.first);
        other.Exec(Format("UPDATE users SET FirstName = '%s', Hypo = %d WHERE ID = %d", {QString::fromLatin1(c.first), c.hypo, id}));
        ASSERT_TRUE(QFile::exists("db.s3db-wal")) << "the other program keeps the log open";
        const std::unique_ptr<TUser> now = TDB::Get<TUser>(id, false);
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->FirstName(), c.first);
        EXPECT_EQ(now->Hypo(), c.hypo);
    }
    other.Exec(Format("DELETE FROM users WHERE ID = %d", {id}));
    EXPECT_EQ(TDB::Get<TUser>(id, false), nullptr);
}

// The configuration is read for every operation: an edit of the mapping in place, even one that
// leaves its length alone, holds from the next operation on.
TEST_F(TDBTest, AnEditedMappingHoldsFromTheNextOperation)
{
    TDB db(1);
    TStoredDevice s = StoreUserWithDevice(db, "");
    ASSERT_NE(TDB::Get<TUser>(s.User->ID(), false), nullptr);
    QFile mapping("db.mapping");
    ASSERT_TRUE(mapping.open(QIODevice::ReadWrite));
    QByteArray text = mapping.readAll();
    // The seven-character quoted "users" is overwritten in place by a name of the same length, so
    // the file's size does not change.
    const qsizetype at = text.indexOf("\"users\"");
    ASSERT_GE(at, 0);
    text.replace(at, 7, "\"usert\"");
    ASSERT_TRUE(mapping.seek(0));
    ASSERT_EQ(mapping.write(text), text.size());
    mapping.close();
    // The next Get reads the edited mapping, which names a table that does not exist, so SQLite
    // raises.
    EXPECT_THROW(TDB::Get<TUser>(s.User->ID(), false), ESQLiteException);
}

TEST_F(TDBTest, PasswordKeyTextIsASettingOfTheStore)
{
    {
        TDB db(1);
        db.Option().SetPassword("letmein");
        db.OptionUpdate();
    }
    // The stored password text under the default key text, kept to compare with the text stored
    // under the other key.
    const QString defaultStored = TDB::Get<TOption>(1, false)->Password();
    QFile::remove("db.conf");
    QFile conf("db.conf");
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    // A db.conf that differs from the default by a password key text of its own.
    conf.write(R"({"persistence": {"release": {"database_adapter": "sqlite", "database_connection_string": "db.s3db",
               "password_key_text": "Other-13chars"}}})");
    conf.close();
    TDB db(1);
    EXPECT_NE(db.Option().GetPassword(), "letmein");   // stored under the other key text
    db.Option().SetPassword("letmein");
    EXPECT_NE(db.Option().Password(), defaultStored);
    EXPECT_EQ(db.Option().GetPassword(), "letmein");
    // SetKeyText is static, so the key text taken from this db.conf would outlast the test; it is
    // reset before the test ends.
    TOption::SetKeyText("");
}

TEST_F(TDBTest, Benchmark)
{
    TDB db(1);
    auto s = StoreUserWithDevice(db, "");
    // 50,000 hourly readings from 2015 on, laid by one statement.
    Exec(Format("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 49999) "
                "INSERT INTO glucoses (UserID, DeviceID, Value, Event, Date) "
                "SELECT %d, %d, 60 + i %% 200, 16, strftime('%%Y-%%m-%%d %%H:%%M:%%S.000', '2015-01-01', '+' || i || ' hours') FROM n",
                {s.User->ID(), s.Device->ID()}));
    std::vector<TReadingRow> rows;
    for (int i = 0; i < 1000; ++i) {
        TReadingRow r;
        // Readings are 600 seconds apart; the device has no last values, so all 1000 are stored,
        // 51000 in all.
        r.Date = IncSecond(EncodeDate(2024, 1, 1), qint64(i) * 600);
        r.Fields.SetS("Date", DateTimeToText(r.Date));
        r.Fields.SetI("Value", 100);
        r.Fields.SetI("Event", 32);
        rows.push_back(r);
    }
    TRowList download(rows);
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(db.DevicePacketSync(*s.Device, download));
    const qint64 sync = t.elapsed();
    t.restart();
    auto user = TDB::Get<TUser>(s.User->ID(), true);
    const qint64 load = t.elapsed();
    ASSERT_EQ(user->Glucoses().size(), 51000u);
    // The times are recorded as test properties and printed; only the loose bounds below can fail
    // the test.
    RecordProperty("SyncMs", int(sync));
    RecordProperty("LoadMs", int(load));
    std::printf("DevicePacketSync of 1000 readings: %lld ms; Get<TUser> with 51000 readings: %lld ms\n", sync, load);
    // Generous bounds: they catch a commit per row, not a slow or busy machine (a sanitizer build
    // beside parallel tests runs this ten to twenty times slower than alone).
    EXPECT_LT(sync, 5000);
    EXPECT_LT(load, 15000);
}

/*
 * Tests the SQLite wrapper against real files in a temporary folder: opening, schema creation,
 * prepared statements with bound values, transactions and double-quoted names. Errors surface as
 * ESQLiteException from the constructor, Prepare, ExecSQL or CreateFromSchema.
 */
#include "platform/SQLite.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

struct SQLiteTest : ::testing::Test
{
    // QTemporaryDir replaces XXXXXX with a unique name and removes the folder and its files when
    // the fixture is destroyed.
    QTemporaryDir dir{QDir::currentPath() + "/sqlite-XXXXXX"};
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

} // namespace

TEST_F(SQLiteTest, OpeningNeverCreatesAFile)
{
    const QString missing = Path("missing.s3db");
    try {
        TSQLiteDatabase db(missing);
        FAIL() << "opened a missing file";
    } catch (const ESQLiteException& e) {
        EXPECT_TRUE(e.Message().contains("missing.s3db")) << e.what();
        EXPECT_TRUE(e.Message().contains("does not exist")) << e.what();
    }
    EXPECT_FALSE(QFile::exists(missing));

    QFile junk(Path("junk.s3db"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    // 4096 bytes of 'x' exist as a file but lack the SQLite header, so opening must fail rather
    // than treat the file as empty.
    EXPECT_THROW(TSQLiteDatabase db(junk.fileName()), ESQLiteException);
}

TEST_F(SQLiteTest, SchemaCreationIsAllOrNothing)
{
    const QString bad = Path("bad.s3db");
    // The second statement is cut off, so the first table must not survive either: neither the
    // file nor a .new file is left behind.
    EXPECT_THROW(TSQLiteDatabase::CreateFromSchema(bad, "CREATE TABLE a (x); CREATE TABLE broken ("), ESQLiteException);
    EXPECT_FALSE(QFile::exists(bad));
    EXPECT_FALSE(QFile::exists(bad + ".new"));

    const QString good = Path("good.s3db");
    TSQLiteDatabase::CreateFromSchema(good, "CREATE TABLE a (x TEXT)");
    TSQLiteDatabase db(good);
    TSQLiteTable t(db, "SELECT name FROM sqlite_master WHERE type = ?", {"table"});
    ASSERT_EQ(t.Count(), 1);
    EXPECT_EQ(t.FieldAsString(0, "name"), "a");
}

TEST_F(SQLiteTest, BoundValuesStayValues)
{
    const QString file = Path("v.s3db");
    TSQLiteDatabase::CreateFromSchema(file, "CREATE TABLE a (id INTEGER PRIMARY KEY, t TEXT, n INTEGER)");
    TSQLiteDatabase db(file);
    const QString hostile = "x'); DROP TABLE a; --\"ü";
    auto insert = db.Prepare("INSERT INTO a (t, n) VALUES (?, ?)");
    // The statement is reset before each rebinding. Step returns false because an INSERT yields no
    // row.
    for (int i = 0; i < 3; ++i) {
        insert->Reset();
        insert->BindText(1, hostile);
        insert->Bind(2, QVariant(i));
        EXPECT_FALSE(insert->Step());
    }
    // Three inserts into an empty table with an INTEGER PRIMARY KEY get row ids 1 to 3.
    EXPECT_EQ(db.LastInsertRowID(), 3);
    auto select = db.Prepare("SELECT t, n FROM a WHERE t = :t ORDER BY n");
    // The named parameter :t is turned into its index before binding, and the text must come back
    // unchanged instead of running as SQL.
    select->BindText(select->ParameterIndex(":t"), hostile);
    int rows = 0;
    while (select->Step()) {
        EXPECT_EQ(select->ColumnText(0), hostile);
        EXPECT_EQ(select->ColumnInt(1), rows++);
    }
    EXPECT_EQ(rows, 3);
    EXPECT_THROW(db.Prepare("SELECT * FROM nowhere"), ESQLiteException);
}

TEST_F(SQLiteTest, RollbackUndoesTheTransaction)
{
    const QString file = Path("t.s3db");
    TSQLiteDatabase::CreateFromSchema(file, "CREATE TABLE a (x INTEGER)");
    {
        TSQLiteDatabase db(file);
        db.BeginTransaction();
        EXPECT_TRUE(db.InTransaction());
        db.ExecSQL("INSERT INTO a VALUES (1)");
        db.Rollback();
        EXPECT_FALSE(db.InTransaction());
        db.BeginTransaction();
        db.ExecSQL("INSERT INTO a VALUES (2)");
        // Left open: closing the connection must not keep it.
    }
    TSQLiteDatabase db(file);
    TSQLiteTable t(db, "SELECT count(*) AS n FROM a");
    // The rolled-back row and the uncommitted one are both gone, so the count is 0.
    EXPECT_EQ(t.Field(0, "n").toInt(), 0);
}

// A column an older database lacks must raise, not come back as its own name.
TEST_F(SQLiteTest, DoubleQuotedNameTheTableLacksRaises)
{
    const QString file = Path("q.s3db");
    TSQLiteDatabase::CreateFromSchema(file, "CREATE TABLE a (x TEXT); INSERT INTO a VALUES ('v')");
    TSQLiteDatabase db(file);
    // An unknown double-quoted word must be an error in queries, statements and schema text alike,
    // because SQLite can otherwise take it as a string literal.
    EXPECT_THROW(db.Prepare("SELECT \"missing\" FROM a"), ESQLiteException);
    EXPECT_THROW(db.ExecSQL("INSERT INTO a VALUES (\"missing\")"), ESQLiteException);
    auto known = db.Prepare("SELECT \"x\" FROM a");
    ASSERT_TRUE(known->Step());
    EXPECT_EQ(known->ColumnText(0), "v");
    EXPECT_THROW(TSQLiteDatabase::CreateFromSchema(Path("d.s3db"), "CREATE TABLE b (y TEXT DEFAULT \"z\" CHECK (y <> \"w\"))"),
                 ESQLiteException);
}

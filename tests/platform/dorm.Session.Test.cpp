/*
 * Tests the session's object-relational mapping against a fresh SQLite file for each test. Two
 * small entity classes describe their properties and has-many relations through static class info,
 * and a JSON mapping ties them to tables. Each test opens a session from the configuration and
 * checks persisting, loading, counting, criteria, transactions and raw row reads. The fixture
 * creates both tables before any session opens. Tests that need other tables or raw rows open the
 * database directly and close it before the session reads. An entity's object status decides what
 * Persist writes for it.
 */
#include "platform/dorm.Session.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <limits>

namespace {

// Child entity whose class info binds the ID, NoteID and Name properties, by the names the mapping
// uses, to getter and setter pairs.
class TTag : public TdormObject
{
public:
    static const TdormClassInfo& StaticClassInfo()
    {
        // Built once, on the first call, by a function-local static, so every instance returns the
        // same info object.
        static const TdormClassInfo info = [] {
            TdormClassInfo i;
            i.Name = "TTag";
            i.Properties = {dorm::IntProperty<TTag>("ID", &TTag::ID, &TTag::SetID),
                            dorm::IntProperty<TTag>("NoteID", &TTag::NoteID, &TTag::SetNoteID),
                            dorm::StrProperty<TTag>("Name", &TTag::Name, &TTag::SetName)};
            return i;
        }();
        return info;
    }
    // Returns the shared static info, so the session can reach an object's mapping through a base
    // reference.
    const TdormClassInfo& ClassInfo() const override { return StaticClassInfo(); }
    int ID() const { return FID; }
    void SetID(int v) { FID = v; }
    int NoteID() const { return FNoteID; }
    void SetNoteID(int v) { FNoteID = v; }
    const QString& Name() const { return FName; }
    void SetName(const QString& v) { FName = v; }

private:
    // An ID of 0 is what a never-stored entity holds, and the rollback test expects it back after
    // a failed save.
    int FID = 0, FNoteID = 0;
    QString FName;
};

// Parent entity with three has-many lists of TTag, each named like a has_many entry of the
// mapping, so one table can be loaded in three ways.
class TNote : public TdormObject
{
public:
    static const TdormClassInfo& StaticClassInfo()
    {
        static const TdormClassInfo info = [] {
            TdormClassInfo i;
            i.Name = "TNote";
            i.Properties = {dorm::IntProperty<TNote>("ID", &TNote::ID, &TNote::SetID),
                            dorm::StrProperty<TNote>("Title", &TNote::Title, &TNote::SetTitle)};
            // Named pointer variables give HasMany the exact member-function pointer type of each
            // list accessor.
            TObjectList<TTag>& (TNote::*tags)() = &TNote::Tags;
            TObjectList<TTag>& (TNote::*extra)() = &TNote::Extra;
            TObjectList<TTag>& (TNote::*never)() = &TNote::Never;
            i.Relations = {dorm::HasMany<TNote, TTag>("Tags", tags), dorm::HasMany<TNote, TTag>("Extra", extra),
                           dorm::HasMany<TNote, TTag>("Never", never)};
            return i;
        }();
        return info;
    }
    const TdormClassInfo& ClassInfo() const override { return StaticClassInfo(); }
    int ID() const { return FID; }
    void SetID(int v) { FID = v; }
    const QString& Title() const { return FTitle; }
    void SetTitle(const QString& v) { FTitle = v; }
    TObjectList<TTag>& Tags() { return FTags; }
    TObjectList<TTag>& Extra() { return FExtra; }
    TObjectList<TTag>& Never() { return FNever; }

private:
    int FID = 0;
    QString FTitle;
    // Owning lists of children; the tests add TTag objects with make_unique and read them back
    // through the accessors.
    TObjectList<TTag> FTags, FExtra, FNever;
};

// Configuration template whose %1 is filled with the test's database file; only the release
// section exists, matching the deRelease environment every session here asks for.
const char* Conf = R"({"persistence": {"release": {"database_adapter": "sqlite",
    "database_connection_string": "%1"}}})";

// Three relations over one table, each loaded differently.
const char* Mapping = R"({
  "TNote": {"table": "notes", "id": {"name": "ID", "field": "ID"},
            "fields": [{"name": "Title", "field": "Title"}],
            "has_many": [{"name": "Tags", "class_name": "TTag", "child_field_name": "NoteID", "load": "always"},
                         {"name": "Extra", "class_name": "TTag", "child_field_name": "NoteID", "load": "relations"},
                         {"name": "Never", "class_name": "TTag", "child_field_name": "NoteID", "load": "lazy"}]},
  "TTag": {"table": "tags", "id": {"name": "ID", "field": "ID"},
           "fields": [{"name": "NoteID", "field": "NoteID"}, {"name": "Name", "field": "Name"}]}
})";

// Fixture that gives each test its own temporary folder under the working directory, holding an
// SQLite file with the notes and tags tables; QTemporaryDir removes the folder when the fixture is
// destroyed.
struct dormTest : ::testing::Test
{
    // Member order matters: dir is constructed before file, which takes its path from it.
    QTemporaryDir dir{QDir::currentPath() + "/dorm-XXXXXX"};
    QString file = dir.filePath("n.s3db");
    dormTest()
    {
        // Both keys autoincrement, so the first stored note gets ID 1 and the second gets 2, which
        // PersistByStatus relies on.
        TSQLiteDatabase::CreateFromSchema(file, "CREATE TABLE notes (ID INTEGER PRIMARY KEY AUTOINCREMENT, Title TEXT);"
                                                "CREATE TABLE tags (ID INTEGER PRIMARY KEY AUTOINCREMENT, NoteID INTEGER, Name TEXT)");
    }
    // Opens a new session on the same file with each call; tests pass another mapping to point
    // TTag or TNote at other tables or columns.
    std::unique_ptr<TSession> Session(const QString& mapping = Mapping)
    {
        return TSession::CreateConfigured(QString(Conf).arg(file), mapping, deRelease);
    }
};

} // namespace

// Persist acts by object status: new objects are inserted and get keys, clean ones are skipped,
// dirty ones are updated and deleted ones are removed.
TEST_F(dormTest, PersistByStatus)
{
    auto s = Session();
    TNote a, b;
    a.SetTitle("first");
    // A title full of quotes and SQL text must come back unchanged, which holds only if the value
    // is bound rather than spliced into the statement.
    b.SetTitle("it's \"second\"; DROP TABLE notes");
    s->Persist(a);
    s->Persist(b);
    EXPECT_EQ(a.ID(), 1);
    EXPECT_EQ(b.ID(), 2);
    // A successful insert leaves the object clean, which is why the Persist after SetTitle writes
    // nothing.
    EXPECT_EQ(a.ObjStatus(), osClean);

    a.SetTitle("changed");
    s->Persist(a);                         // clean: nothing written
    EXPECT_EQ(s->Load<TNote>(1, false)->Title(), "first");
    a.SetObjStatus(osDirty);
    s->Persist(a);
    EXPECT_EQ(s->Load<TNote>(1, false)->Title(), "changed");
    EXPECT_EQ(s->Load<TNote>(2, false)->Title(), b.Title());

    TNote keyed;                           // a key no row has: refused, unless asked for
    keyed.SetID(7);
    keyed.SetTitle("seven");
    // Saving under a key that no row has throws by default; passing mrInsert below inserts the row
    // under the given key instead.
    EXPECT_THROW(s->Persist(keyed), EdormException);
    EXPECT_EQ(s->Load<TNote>(7, false), nullptr);
    keyed.SetObjStatus(osDirty);
    s->Persist(keyed, TdormMissingRow::mrInsert);
    ASSERT_NE(s->Load<TNote>(7, false), nullptr);

    b.SetObjStatus(osDeleted);
    s->Persist(b);
    EXPECT_EQ(s->Load<TNote>(2, false), nullptr);
    // Of notes 1, 2 and 7, only 2 was deleted, so two rows remain.
    EXPECT_EQ(s->LoadList<TNote>(false).size(), 2u);
}

// Persisting a parent gives it a key and stores each of its children with NoteID set to that key.
TEST_F(dormTest, ParentGivesItsKeyToItsChildren)
{
    auto s = Session();
    TNote n;
    n.SetTitle("n");
    for (const char* name : {"x", "y"}) {
        n.Tags().push_back(std::make_unique<TTag>());
        n.Tags().back()->SetName(name);
    }
    s->Persist(n);
    ASSERT_EQ(n.ID(), 1);
    for (auto& t : n.Tags()) {
        EXPECT_EQ(t->NoteID(), 1);
        EXPECT_NE(t->ID(), 0);
    }
    // A child stored earlier under no parent is rewritten with the parent's key.
    TTag loose;
    loose.SetName("loose");
    s->Persist(loose);
    TNote m;
    m.Tags().push_back(std::make_unique<TTag>());
    auto& t = *m.Tags().back();
    t.SetID(loose.ID());
    t.SetName("loose");
    // The child is marked clean under the key of an existing row, yet its NoteID must still be
    // rewritten, so the parent key reaches a child even when nothing else about it changed.
    t.SetObjStatus(osClean);
    s->Persist(m);
    EXPECT_EQ(s->Load<TTag>(loose.ID(), false)->NoteID(), m.ID());
}

// Tags loads always, Extra loads only when the call asks for relations, and Never loads in neither
// call, although all three read the same NoteID column.
TEST_F(dormTest, RelationsLoadAsTheMappingSays)
{
    auto s = Session();
    TNote n;
    n.Tags().push_back(std::make_unique<TTag>());
    s->Persist(n);
    auto plain = s->Load<TNote>(n.ID(), false);
    EXPECT_EQ(plain->Tags().size(), 1u);
    EXPECT_EQ(plain->Extra().size(), 0u);
    // Children read back are clean, like an object right after Persist.
    EXPECT_EQ(plain->Tags().front()->ObjStatus(), osClean);
    auto full = s->Load<TNote>(n.ID(), true);
    EXPECT_EQ(full->Tags().size(), 1u);
    EXPECT_EQ(full->Extra().size(), 1u);
    EXPECT_EQ(full->Never().size(), 0u);
    // LoadList honours the same relations switch for each note it loads.
    auto list = s->LoadList<TNote>(true);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front()->Extra().size(), 1u);
}

// CountBy groups rows by one mapped property's column and returns the number of rows for each
// value; a value with no rows is absent rather than 0.
TEST_F(dormTest, CountByGroupsRowsWithoutLoadingThem)
{
    auto s = Session();
    TNote a, b, none;
    for (int i = 0; i < 3; ++i)
        a.Tags().push_back(std::make_unique<TTag>());
    b.Tags().push_back(std::make_unique<TTag>());
    s->Persist(a);
    s->Persist(b);
    s->Persist(none);
    const QHash<qint64, int> counts = s->CountBy<TTag>("NoteID");
    // Three tags under a and one under b give two entries, 3 and 1.
    EXPECT_EQ(counts.size(), 2);
    EXPECT_EQ(counts.value(a.ID()), 3);
    EXPECT_EQ(counts.value(b.ID()), 1);
    EXPECT_FALSE(counts.contains(none.ID())) << "a note without tags has no entry";
    // A property name the mapping lacks is refused rather than passed into SQL.
    EXPECT_THROW(s->CountBy<TTag>("Nothing"), EdormException);
}

TEST_F(dormTest, CriteriaBindTheirValue)
{
    auto s = Session();
    // If the third name were pasted into SQL it would match every row; bound, it matches only its
    // own row.
    for (const char* name : {"a", "b", "a' OR '1'='1"}) {
        TTag t;
        t.SetName(name);
        s->Persist(t);
    }
    EXPECT_EQ(s->LoadList<TTag>({"Name", "a"}, false).size(), 1u);
    EXPECT_EQ(s->LoadList<TTag>({"Name", "a' OR '1'='1"}, false).size(), 1u);
    EXPECT_EQ(s->LoadOne<TTag>({"Name", "none"}, false), nullptr);
    TTag again;
    again.SetName("a");
    s->Persist(again);
    try {
        // The lower-case name still resolves to Name, because the expected error concerns the two
        // rows named a, not an unknown property; the message includes its trailing space.
        s->LoadOne<TTag>({"name", "a"}, false);
        FAIL();
    } catch (const EdormException& e) {
        EXPECT_EQ(e.Message(), "Not expected multiple result rows ");
    }
    // An unknown property in a criterion throws, with an integer value as with a string one.
    EXPECT_THROW(s->LoadList<TTag>({"Nothing", 1}, false), EdormException);
}

// Rollback drops what the transaction persisted, and destroying the session with a transaction
// still open drops that too, so a second session sees no notes.
TEST_F(dormTest, TransactionRollsBack)
{
    {
        auto s = Session();
        s->StartTransaction();
        TNote n;
        s->Persist(n);
        s->Rollback();
        s->StartTransaction();
        TNote m;
        s->Persist(m);
        // Destroyed with the transaction open: nothing stays.
    }
    EXPECT_TRUE(Session()->LoadList<TNote>(false).empty());
}

TEST_F(dormTest, BadConfigurationIsRefused)
{
    // Each case must make CreateConfigured throw: unparsable JSON, no release section, an adapter
    // other than sqlite, table or column names with separators, quotes or a leading digit, and an
    // unknown load mode.
    const struct { const char* conf; const char* mapping; } cases[] = {
        {"not json", Mapping},
        {R"({"persistence": {"test": {}}})", Mapping},
        {R"({"persistence": {"release": {"database_adapter": "firebird", "database_connection_string": "x"}}})", Mapping},
        {nullptr, R"({"TNote": {"table": "notes; DROP TABLE tags", "id": {"name": "ID", "field": "ID"}}})"},
        {nullptr, R"({"TNote": {"table": "notes", "id": {"name": "ID", "field": "ID\""}}})"},
        {nullptr, R"({"TNote": {"table": "notes", "id": {"name": "ID", "field": "ID"}, "fields": [{"name": "Title", "field": "1x"}]}})"},
        {nullptr, R"({"TNote": {"table": "notes", "id": {"name": "ID", "field": "ID"}, "has_many": [{"name": "Tags", "class_name": "TTag", "child_field_name": "NoteID", "load": "sometimes"}]}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.conf ? c.conf : c.mapping);
        // A null conf means the valid configuration on the fixture's file, so only the mapping is
        // at fault.
        const QString conf = c.conf ? QString(c.conf) : QString(Conf).arg(file);
        EXPECT_THROW(TSession::CreateConfigured(conf, c.mapping, deRelease), EdormException);
    }
    // A mapped property the class does not have is refused when the class is first used.
    auto s = Session(R"({"TNote": {"table": "notes", "id": {"name": "ID", "field": "ID"}, "fields": [{"name": "Nope", "field": "Title"}]}})");
    // The unknown property Nope is noticed only when TNote's class info is first matched against
    // the mapping, here on the first load.
    EXPECT_THROW(s->LoadList<TNote>(false), EdormException);
}

// A copy of a deleted row, saved later, must not bring the row back; nor may its children.
TEST_F(dormTest, StaleCopyOfADeletedRowStaysDeleted)
{
    auto s = Session();
    TNote n;
    n.Tags().push_back(std::make_unique<TTag>());
    s->Persist(n);
    // stale is loaded with its tag before either row is deleted, so it holds a copy of both.
    auto stale = s->Load<TNote>(n.ID(), false);
    n.SetObjStatus(osDeleted);
    s->Persist(n);
    n.Tags().front()->SetObjStatus(osDeleted);
    s->Persist(*n.Tags().front());

    stale->SetTitle("back?");
    stale->SetObjStatus(osDirty);
    // A dirty object whose row is gone makes Persist throw instead of re-inserting it; next, the
    // parent is clean but its child is dirty, and that throws as well.
    EXPECT_THROW(s->Persist(*stale), EdormException);
    stale->SetObjStatus(osClean);
    stale->Tags().front()->SetObjStatus(osDirty);
    EXPECT_THROW(s->Persist(*stale), EdormException);
    EXPECT_TRUE(s->LoadList<TNote>(false).empty());
    EXPECT_TRUE(s->LoadList<TTag>(false).empty());
}

// After a failed session the entities hold what they held before it: no key the database
// will give to the next new row, no clean status for a row that is not there.
TEST_F(dormTest, RollbackGivesBackKeysStatusesAndParentKeys)
{
    auto s = Session();
    TNote stored;
    stored.SetTitle("stored");
    s->Persist(stored);
    TTag moved;
    moved.SetName("moved");
    s->Persist(moved);
    moved.SetObjStatus(osClean);

    TNote fresh;
    fresh.Tags().push_back(std::make_unique<TTag>());
    s->StartTransaction();
    s->Persist(fresh);
    stored.Tags().push_back(std::make_unique<TTag>());
    *stored.Tags().back() = moved;
    stored.SetObjStatus(osClean);
    s->Persist(stored);
    ASSERT_NE(fresh.ID(), 0);
    ASSERT_EQ(stored.Tags().back()->NoteID(), stored.ID());
    // Per the checks below, Rollback restores the entities touched in the transaction as well:
    // fresh and its child lose their keys and clean status, and the moved tag gets NoteID 0 back
    // while staying clean.
    s->Rollback();

    EXPECT_EQ(fresh.ID(), 0);
    EXPECT_EQ(fresh.ObjStatus(), osDirty);
    EXPECT_EQ(fresh.Tags().front()->ID(), 0);
    EXPECT_EQ(fresh.Tags().front()->NoteID(), 0);
    EXPECT_EQ(fresh.Tags().front()->ObjStatus(), osDirty);
    EXPECT_EQ(stored.Tags().back()->NoteID(), 0);
    EXPECT_EQ(stored.Tags().back()->ObjStatus(), osClean);

    // Saved again, the new note gets a key of its own and the stored one is untouched.
    s->StartTransaction();
    s->Persist(fresh);
    s->Commit();
    // After the rollback the database may hand out the same key again, which is why fresh must not
    // keep its old one.
    EXPECT_NE(fresh.ID(), stored.ID());
    EXPECT_EQ(s->Load<TNote>(stored.ID(), false)->Title(), "stored");
    EXPECT_EQ(s->LoadList<TTag>({"NoteID", fresh.ID()}, false).size(), 1u);
}

// A mapped column the table lacks fails the load instead of reading back its own name.
TEST_F(dormTest, MappedColumnTheTableLacksRaises)
{
    // Title is mapped to a column that the notes table lacks.
    auto s = Session(R"({"TNote": {"table": "notes", "id": {"name": "ID", "field": "ID"},
                                   "fields": [{"name": "Title", "field": "Heading"}]}})");
    TSQLiteDatabase db(file);
    db.ExecSQL("INSERT INTO notes (Title) VALUES ('t')");
    // The failure arrives as the database layer's exception type rather than as EdormException.
    EXPECT_THROW(s->LoadList<TNote>(false), ESQLiteException);
}

// A value stored with another type than its property's (a text in an integer column, a float, a
// null, a number in a text column) loads as it always has; values of the property's own type load
// as they are. A number beyond an integer property's range, stored as an integer, a float or a
// text, loads as an unreadable one does (0), never wrapped around.
TEST_F(dormTest, StoredValuesOfAnyTypeLoadIntoTheirProperties)
{
    // SQL literals for the NoteID and Name columns, with the values the loaded tag must hold.
    struct Case { const char* noteID; const char* name; int expectedNoteID; QString expectedName; };
    // Text '12' in the integer column loads as 12 and '12abc' as 0, 2.6 rounds to 3, and NULL
    // gives 0 or a null QString; 2147483647 and -2147483648 load as stored, while 2147483648 and
    // 2500000000, as integer, float or text, load as 0.
    const std::vector<Case> cases = {
        {"7", "'x'", 7, "x"},
        {"'12'", "5", 12, "5"},
        {"'12abc'", "2.5", 0, "2.5"},
        {"2.6", "NULL", 3, QString()},
        {"NULL", "''", 0, ""},
        {"4294967297", "X'4142'", 0, "AB"},
        {"-2147483648", "'ä'", -2147483648, "ä"},
        {"2147483647", "'max'", 2147483647, "max"},
        {"2147483648", "'max+1'", 0, "max+1"},
        {"-2147483649", "'min-1'", 0, "min-1"},
        {"2500000000", "'big'", 0, "big"},
        {"2.5e9", "'big float'", 0, "big float"},
        {"'2500000000'", "'big text'", 0, "big text"},
    };
    {
        // Raw literals keep the storage type each value was written with, and the database closes
        // at the end of the scope, before the session reads.
        TSQLiteDatabase db(file);
        for (const Case& c : cases)
            db.ExecSQL(QStringLiteral("INSERT INTO tags (NoteID, Name) VALUES (%1, %2)").arg(c.noteID, c.name));
    }
    auto s = Session();
    const TObjectList<TTag> tags = s->LoadList<TTag>(false);
    ASSERT_EQ(tags.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].noteID);
        // IDs run from 1 to 13 in insertion order, so tags[i] lines up with cases[i].
        EXPECT_EQ(tags[i]->ID(), static_cast<int>(i) + 1);
        EXPECT_EQ(tags[i]->NoteID(), cases[i].expectedNoteID);
        EXPECT_EQ(tags[i]->Name(), cases[i].expectedName);
        // Null and empty names are told apart: the NULL case must load a null string and the ''
        // case an empty, non-null one.
        EXPECT_EQ(tags[i]->Name().isNull(), cases[i].expectedName.isNull());
        // A row read without an entity gives the same values.
        int rows = 0;
        // SelectEach hands each matching row's requested columns to the callback; IntCell and
        // TdormTextCell must convert them exactly as property loading does.
        s->SelectEach<TTag>({"NoteID", "Name"}, {"ID", tags[i]->ID()}, [&](const TSQLiteStatement& row) {
            ++rows;
            EXPECT_EQ(dorm::IntCell(row, 0), cases[i].expectedNoteID);
            const TdormTextCell name(row, 1);
            EXPECT_EQ(name.Text(), cases[i].expectedName);
            EXPECT_EQ(name.Text().isNull(), cases[i].expectedName.isNull());
            // Utf8 is compared only when the cell holds text.
            if (name.IsText()) {
                EXPECT_EQ(QString::fromUtf8(name.Utf8()), cases[i].expectedName);
            }
        });
        EXPECT_EQ(rows, 1);
    }
}

// The columns come from the mapping, in the order asked for; the value of the criterion is bound,
// never part of the SQL.
TEST_F(dormTest, SelectEachReadsTheMappedColumnsOfMatchingRowsInKeyOrder)
{
    {
        TSQLiteDatabase db(file);
        // A table whose key is not named ID, with rows inserted out of key order.
        db.ExecSQL("CREATE TABLE labels (LabelKey INTEGER PRIMARY KEY, Owner INTEGER, Caption TEXT)");
        db.ExecSQL("INSERT INTO labels VALUES (30, 7, 'c'), (10, 7, 'a'), (20, 8, 'b'), (40, 7, 'a'' OR ''1''=''1'), "
                   "(25, 7, 'd')");
    }
    auto s = Session(R"({"TTag": {"table": "labels", "id": {"name": "ID", "field": "LabelKey"},
                                  "fields": [{"name": "NoteID", "field": "Owner"}, {"name": "Name", "field": "Caption"}]}})");
    std::vector<std::pair<QString, int>> read;
    // Columns come back in the order asked, Name then ID, under their table column names, and
    // owner 7's rows arrive by key (10, 25, 30, 40), not in insertion order.
    s->SelectEach<TTag>({"Name", "ID"}, {"NoteID", 7}, [&](const TSQLiteStatement& row) {
        ASSERT_EQ(row.ColumnCount(), 2);
        EXPECT_EQ(row.ColumnName(0), "Caption");
        read.emplace_back(TdormTextCell(row, 0).Text(), dorm::IntCell(row, 1));
    });
    const std::vector<std::pair<QString, int>> expected = {{"a", 10}, {"d", 25}, {"c", 30}, {"a' OR '1'='1", 40}};
    EXPECT_EQ(read, expected);
    int rows = 0;
    // The quoted caption matches exactly one row because the criterion's value is bound.
    s->SelectEach<TTag>({"ID"}, {"Name", "a' OR '1'='1"}, [&](const TSQLiteStatement&) { ++rows; });
    EXPECT_EQ(rows, 1);
    // An unknown property throws, whether it is among the columns or in the criterion.
    EXPECT_THROW(s->SelectEach<TTag>({"Nothing"}, {"NoteID", 7}, [](const TSQLiteStatement&) {}), EdormException);
    EXPECT_THROW(s->SelectEach<TTag>({"Name"}, {"Nothing", 7}, [](const TSQLiteStatement&) {}), EdormException);
}

// However a criterion's rows lie among the others' (together, taking turns, far apart, the key not
// the rowid), all of them come, each once, in key order; the key span covers exactly their ends.
TEST_F(dormTest, SelectEachFindsTheRowsWhereverTheyLie)
{
    // Owner 7's rows, and 8's, in the order given: a count of rows of one owner from a key on. The
    // third case's others outnumber 7's rows just before a row of 7.
    struct Run { int owner; int rows; qint64 firstKey; };
    struct Case { const char* name; const char* key; std::vector<Run> runs; };
    // Each run inserts keys from firstKey to firstKey plus rows minus 1; for example, {7, 10000,
    // 4} gives owner 7 the keys 4 to 10003.
    const std::vector<Case> cases = {
        {"together over several walks", "INTEGER PRIMARY KEY", {{8, 3, 1}, {7, 10000, 4}, {8, 2, 10004}}},
        {"taking turns", "INTEGER PRIMARY KEY", {{7, 1, 1}, {8, 1, 2}, {7, 1, 3}, {8, 1, 4}, {7, 5000, 5}, {8, 5000, 5005}, {7, 3, 10005}}},
        {"a few, then many others, then more", "INTEGER PRIMARY KEY", {{7, 5, 1}, {8, 8187, 6}, {7, 6000, 8193}, {8, 9000, 14193}, {7, 1, 23193}}},
        {"far apart keys", "INTEGER PRIMARY KEY", {{7, 2, 1}, {7, 3, 1000000}, {8, 1, 1500000}, {7, 1, 4000000000LL}}},
        {"the key not the rowid", "INT PRIMARY KEY", {{7, 3, 9000}, {8, 2, 100}, {7, 4, 5}}},
        {"none of them", "INTEGER PRIMARY KEY", {{8, 10, 1}}},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(cases[c].name);
        const QString table = QStringLiteral("labels%1").arg(c);
        std::vector<qint64> expected;
        {
            TSQLiteDatabase db(file);
            // INTEGER PRIMARY KEY makes LabelKey the rowid; INT PRIMARY KEY does not, so in that
            // case rowid order follows insertion and differs from key order.
            db.ExecSQL(QStringLiteral("CREATE TABLE %1 (LabelKey %2, Owner INTEGER, Caption TEXT)").arg(table, cases[c].key));
            db.ExecSQL(QStringLiteral("CREATE INDEX %1_Owner ON %1 (Owner)").arg(table));
            // One transaction around the inserts keeps thousands of single-row inserts from each
            // committing on their own.
            db.ExecSQL("BEGIN");
            for (const Run& r : cases[c].runs)
                for (qint64 k = r.firstKey; k < r.firstKey + r.rows; ++k) {
                    db.ExecSQL(QStringLiteral("INSERT INTO %1 VALUES (%2, %3, 'c%2')").arg(table).arg(k).arg(r.owner));
                    if (r.owner == 7)
                        expected.push_back(k);
                }
            db.ExecSQL("COMMIT");
        }
        // Sorted because SelectEach must return rows in key order, whatever order they were
        // inserted in.
        std::sort(expected.begin(), expected.end());
        auto s = Session(QStringLiteral(R"({"TTag": {"table": "%1", "id": {"name": "ID", "field": "LabelKey"},
            "fields": [{"name": "NoteID", "field": "Owner"}, {"name": "Name", "field": "Caption"}]}})").arg(table));
        std::vector<qint64> read;
        bool captions = true;
        s->SelectEach<TTag>({"ID", "Name"}, {"NoteID", 7}, [&](const TSQLiteStatement& row) {
            read.push_back(row.ColumnInt(0));
            // Each caption was written as c followed by its key, which proves that both columns
            // come from the same row.
            captions = captions && TdormTextCell(row, 1).Text() == QStringLiteral("c%1").arg(row.ColumnInt(0));
        });
        EXPECT_EQ(read, expected);
        EXPECT_TRUE(captions);
        // The span is the last key minus the first plus one, or 0 with no rows; for far-apart keys
        // that is 4000000000 - 1 + 1 = 4000000000.
        EXPECT_EQ(s->KeySpanWhere<TTag>({"NoteID", 7}), expected.empty() ? 0 : expected.back() - expected.front() + 1);
    }
}

// Keys another tool wrote anywhere in the 64 bits, up to both ends: every row of the criterion
// comes, in key order, and the span is as wide as a qint64 can say.
TEST_F(dormTest, SelectEachReadsKeysAtBothEndsOfTheRange)
{
    constexpr qint64 lowest = std::numeric_limits<qint64>::min(), highest = std::numeric_limits<qint64>::max();
    struct Case
    {
        const char* name;
        std::vector<qint64> keys;
        qint64 span;
    };
    // Spans beyond qint64 are capped at its highest value: lowest to 0 would be 2^63 + 1, yet
    // gives highest. 1 to highest is exactly highest, and {-2, 2} gives 2 - (-2) + 1 = 5.
    const std::vector<Case> cases = {
        {"both ends", {lowest, -1, 0, 1, highest}, highest},
        {"the lowest and 0", {lowest, 0}, highest},
        {"the lowest and -1", {lowest, -1}, highest},
        {"0 and the highest", {0, highest}, highest},
        {"1 and the highest", {1, highest}, highest},
        {"the lowest alone", {lowest}, 1},
        {"the highest two", {highest - 1, highest}, 2},
        {"either side of 0", {-2, 2}, 5},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(cases[c].name);
        const QString table = QStringLiteral("ends%1").arg(c);
        {
            TSQLiteDatabase db(file);
            db.ExecSQL(QStringLiteral("CREATE TABLE %1 (LabelKey INTEGER PRIMARY KEY, Owner INTEGER, Caption TEXT)")
                           .arg(table));
            db.ExecSQL(QStringLiteral("CREATE INDEX %1_Owner ON %1 (Owner)").arg(table));
            for (const qint64 k : cases[c].keys)
                db.ExecSQL(QStringLiteral("INSERT INTO %1 VALUES (%2, 7, 'c%2')").arg(table).arg(k));
            // Someone else's rows among hers.
            db.ExecSQL(QStringLiteral("INSERT INTO %1 VALUES (-3, 8, 'x'), (3, 8, 'y')").arg(table));
        }
        auto s = Session(QStringLiteral(R"({"TTag": {"table": "%1", "id": {"name": "ID", "field": "LabelKey"},
            "fields": [{"name": "NoteID", "field": "Owner"}, {"name": "Name", "field": "Caption"}]}})")
                             .arg(table));
        std::vector<qint64> read;
        s->SelectEach<TTag>(
            {"ID"}, {"NoteID", 7}, [&](const TSQLiteStatement& row) { read.push_back(row.ColumnInt(0)); });
        // Owner 8's rows at -3 and 3 lie between owner 7's keys, yet never appear.
        EXPECT_EQ(read, cases[c].keys);
        EXPECT_EQ(s->KeySpanWhere<TTag>({"NoteID", 7}), cases[c].span);
    }
}

/*
 * Stores and loads mapped entities in SQLite through one connection. Resolve ties a class's info
 * to its table mapping once and builds its SQL; Persist, LoadRows and the query helpers run that
 * SQL through Statement, which keeps one prepared statement per SQL text. Inside a transaction,
 * Persist records each key or parent key it is about to change in FUndo first, so Rollback can put
 * the entities back before the database rolls back. SelectRows reads the rows of one criterion,
 * walking the table by key ranges when its key is the rowid and those rows lie close together.
 */
#include "platform/dorm.Session.h"

#include "platform/Format.h"

#include <limits>

namespace {

// A column straight into its property where the stored value has the property's own type; any
// other value (a text in an integer column, a float, a null) goes through Set and converts as it
// always did.
void LoadColumn(const TSQLiteStatement& s, int column, const TdormPropertyInfo& p, TdormObject& o)
{
    qint64 integer = 0;
    QString text;
    switch (s.ColumnIntOrText(column, integer, text)) {
    case TSQLiteColumnType::ctInteger:
        if (p.SetInt) {
            p.SetInt(o, integer);
            return;
        }
        break;
    case TSQLiteColumnType::ctText:
        if (p.SetText) {
            p.SetText(o, text);
            return;
        }
        break;
    case TSQLiteColumnType::ctFloat:
    case TSQLiteColumnType::ctBlob:
    case TSQLiteColumnType::ctNull: break;
    }
    // Also reached when the property lacks the matching direct setter, for example an integer cell
    // for a text property.
    p.Set(o, s.ColumnValue(column));
}

} // namespace

int dorm::IntCell(const TSQLiteStatement& row, int column)
{
    // One look at the cell for the usual integer: asking its type and then its value looks twice.
    qint64 integer = 0;
    QByteArrayView unused;
    // The text view is not needed; a float, text or null cell goes through the QVariant
    // conversion, which gives 0 for anything out of range or not a number.
    if (row.ColumnIntOrUtf8(column, integer, unused) == TSQLiteColumnType::ctInteger)
        return IntOf(integer);
    return IntOf(row.ColumnValue(column));
}

TdormTextCell::TdormTextCell(const TSQLiteStatement& row, int column) : FRow(row), FColumn(column)
{
    qint64 unused = 0;
    // FUtf8 is a non-owning view of the cell, so the object is read only while the row stays where
    // it is.
    FIsText = row.ColumnIntOrUtf8(column, unused, FUtf8) == TSQLiteColumnType::ctText;
}

QString TdormTextCell::Text() const
{
    if (FIsText)
        return QString::fromUtf8(FUtf8);
    const QVariant v = FRow.ColumnValue(FColumn);
    return v.isNull() ? QString() : v.toString();
}

// Everything Resolve works out for one class: the properties in column order and the SQL built
// from the mapping.
struct TSession::TResolved
{
    struct TColumn
    {
        QString Column;
        const TdormPropertyInfo* Property;
    };
    struct TRelation
    {
        const TdormHasManyMapping* Mapping;
        const TdormRelationInfo* Info;
        const TdormPropertyInfo* ChildKey;
        const TdormClassInfo* ChildClass;
    };
    const TdormClassInfo* Info = nullptr;
    const TdormTableMapping* Table = nullptr;
    const TdormPropertyInfo* Id = nullptr;
    std::vector<TColumn> Fields;   // without the key
    std::vector<TRelation> Relations;
    // Select lists the key first, then Fields in order; Update is empty for a class with no fields
    // besides the key.
    QString Select, Insert, InsertWithId, Update, Delete;
};

// The database is opened with the configured connection string and busy timeout; the mapping is
// kept by value.
TSession::TSession(const TdormConfig& config, TdormMapping mapping)
    : FMapping(std::move(mapping)), FDB(std::make_unique<TSQLiteDatabase>(config.Database, config.BusyTimeout))
{
}

TSession::~TSession()
{
    // Statements go before the connection they belong to.
    FStatements.clear();
    // Errors of this rollback are swallowed because a destructor must not throw; FUndo is not run
    // here, so entities are not restored.
    if (FDB && FDB->InTransaction()) {
        try {
            FDB->Rollback();
        } catch (...) {
        }
    }
}

std::unique_ptr<TSession> TSession::CreateConfigured(const QString& confText, const QString& mappingText,
                                                     TdormEnvironment environment)
{
    const TdormConfig config = TdormConfig::FromJson(confText, environment);
    return std::make_unique<TSession>(config, TdormMapping::FromJson(mappingText));
}

void TSession::StartTransaction()
{
    FDB->BeginTransaction();
    // Undo entries left from an earlier transaction are dropped; RestoreOnRollback records only
    // while the connection is in a transaction.
    FUndo.clear();
}

void TSession::Commit()
{
    FDB->Commit();
    // Cleared only after the commit succeeds, so a failed commit can still be rolled back with the
    // entities restored.
    FUndo.clear();
}

void TSession::Rollback()
{
    // Entities first: they must match the database even when the rollback itself fails.
    while (!FUndo.empty()) {
        // Newest first, so an entity changed twice ends with the value recorded first, the one it
        // had before the transaction.
        const std::function<void()> undo = std::move(FUndo.back());
        FUndo.pop_back();
        undo();
    }
    FDB->Rollback();
}
bool TSession::InTransaction() const { return FDB->InTransaction(); }

TSQLiteStatement& TSession::Statement(const QString& sql)
{
    auto it = FStatements.find(sql);
    if (it == FStatements.end())
        it = FStatements.insert(sql, std::shared_ptr<TSQLiteStatement>(FDB->Prepare(sql)));
    // Reset each time it is handed out, so a caller never continues another caller's stepping.
    it.value()->Reset();
    return *it.value();
}

const TSession::TResolved& TSession::Resolve(const TdormClassInfo& info)
{
    // Cached by class name; the reference returned stays valid because each entry is held by a
    // shared pointer that is never removed.
    if (auto it = FResolved.find(info.Name); it != FResolved.end())
        return *it.value();
    auto r = std::make_shared<TResolved>();
    r->Info = &info;
    r->Table = &FMapping.Of(info.Name);
    auto property = [&](const QString& name) {
        const TdormPropertyInfo* p = info.FindProperty(name);
        if (!p)
            throw EdormException(Format("Class %s has no property \"%s\"", {info.Name, name}));
        return p;
    };
    // The key and every field must name a property of the class, compared without case, or the
    // class cannot be resolved.
    r->Id = property(r->Table->Id.Property);
    QStringList columns, marks, sets;
    for (const auto& f : r->Table->Fields) {
        r->Fields.push_back({f.Column, property(f.Property)});
        columns << dormQuotedIdentifier(f.Column);
        marks << QStringLiteral("?");
        sets << dormQuotedIdentifier(f.Column) + QStringLiteral(" = ?");
    }
    const QString table = dormQuotedIdentifier(r->Table->Table);
    const QString id = dormQuotedIdentifier(r->Table->Id.Column);
    // For TUser with a field FirstName this gives SELECT "ID", "FirstName" FROM "users".
    r->Select = QStringLiteral("SELECT %1%2 FROM %3").arg(id, columns.isEmpty() ? QString() : ", " + columns.join(", "), table);
    // A class with only a key inserts a row of defaults and lets SQLite assign the key.
    r->Insert = columns.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                  : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(", "), marks.join(", "));
    r->InsertWithId = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(table, (QStringList{id} + columns).join(", "), (QStringList{"?"} + marks).join(", "));
    r->Update = sets.isEmpty() ? QString() : QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(table, sets.join(", "), id);
    r->Delete = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, id);
    FResolved.insert(info.Name, r);   // before the relations, so that a relation back to this class resolves
    for (const auto& h : r->Table->HasMany) {
        const TdormRelationInfo* rel = info.FindRelation(h.Name);
        if (!rel)
            throw EdormException(Format("Class %s has no relation \"%s\"", {info.Name, h.Name}));
        const TdormClassInfo& child = rel->ChildClass();
        // The relation's child class must be the one the mapping names, compared with case.
        if (child.Name != h.ClassName)
            throw EdormException(Format("Relation \"%s\" of class %s holds %s, not %s", {h.Name, info.Name, child.Name, h.ClassName}));
        const TdormPropertyInfo* key = child.FindProperty(h.ChildProperty);
        if (!key)
            throw EdormException(Format("Class %s has no property \"%s\"", {child.Name, h.ChildProperty}));
        r->Relations.push_back({&h, rel, key, &child});
    }
    return *r;
}

void TSession::Persist(TdormObject& object, TdormMissingRow missing)
{
    const TResolved& r = Resolve(object.ClassInfo());
    // A key of 0 means the entity has no row yet.
    const qint64 id = r.Id->Get(object).toLongLong();
    // Recorded before the store, because an insert writes the new key into the entity.
    RestoreOnRollback(object, r.Id, QVariant(id));
    switch (object.ObjStatus()) {
    case osDirty:
        StoreRow(r, object, id, missing);
        object.SetObjStatus(osClean);
        break;
    case osDeleted:
        // A deleted entity without a key never had a row; the children of a deleted entity are not
        // persisted.
        if (id != 0)
            DeleteRow(r, id);
        return;
    case osClean:
    case osUnknown:
        break;
    }
    // Children are stored after the parent, so a newly inserted parent already has the key it
    // hands on.
    PersistChildren(r, object);
}

// A rollback puts the property and the status back as they are now, unless the object is gone.
void TSession::RestoreOnRollback(TdormObject& object, const TdormPropertyInfo* property, QVariant value)
{
    if (!FDB->InTransaction())
        return;
    FUndo.push_back([target = &object, presence = object.Presence(), property, value = std::move(value),
                        status = object.ObjStatus()] {
        // The weak presence lets the undo skip an entity freed since; the raw target is touched
        // only while it is still alive.
        if (presence.expired())
            return;
        property->Set(*target, value);
        target->SetObjStatus(status);
    });
}

// An object with a key updates its row; one without, or whose row is gone, is inserted.
void TSession::StoreRow(const TResolved& r, TdormObject& object, qint64 id, TdormMissingRow missing)
{
    auto bindFields = [&](TSQLiteStatement& s, int first) {
        for (size_t i = 0; i < r.Fields.size(); ++i)
            s.Bind(first + static_cast<int>(i), r.Fields[i].Property->Get(object));
    };
    // An update that changes no row means the row is gone, and the code falls through to the
    // insert with the old key.
    if (id != 0 && !r.Update.isEmpty()) {
        TSQLiteStatement& s = Statement(r.Update);
        bindFields(s, 1);
        s.BindInt(static_cast<int>(r.Fields.size()) + 1, id);
        s.Step();
        if (FDB->Changes() > 0)
            return;
    }
    if (id == 0) {
        TSQLiteStatement& s = Statement(r.Insert);
        bindFields(s, 1);
        s.Step();
        // The new key is written back into the entity, and PersistChildren then hands it to the
        // children.
        r.Id->Set(object, QVariant(FDB->LastInsertRowID()));
        return;
    }
    // Any value other than mrInsert raises instead of recreating the row; a class with no fields
    // besides the key skips the update and comes here directly.
    if (missing != TdormMissingRow::mrInsert)
        throw EdormException(Format("The row %d of \"%s\" no longer exists", {id, r.Table->Table}));
    TSQLiteStatement& s = Statement(r.InsertWithId);
    s.BindInt(1, id);
    bindFields(s, 2);
    s.Step();
}

void TSession::DeleteRow(const TResolved& r, qint64 id)
{
    TSQLiteStatement& s = Statement(r.Delete);
    s.BindInt(1, id);
    s.Step();
}

// Each child of a has-many relation takes the parent's key, then is stored itself.
void TSession::PersistChildren(const TResolved& r, TdormObject& object)
{
    const QVariant key = r.Id->Get(object);
    for (const auto& rel : r.Relations) {
        const int count = rel.Info->Count(object);
        for (int i = 0; i < count; ++i) {
            TdormObject& child = rel.Info->Item(object, i);
            const QVariant oldKey = rel.ChildKey->Get(child);
            // Keys compare as 64-bit integers, so a child already pointing at this parent is left
            // as it is.
            if (oldKey.toLongLong() != key.toLongLong()) {
                RestoreOnRollback(child, rel.ChildKey, oldKey);
                rel.ChildKey->Set(child, key);
                if (child.ObjStatus() == osClean || child.ObjStatus() == osUnknown)
                    child.SetObjStatus(osDirty);   // its stored row still names the old parent
            }
            // Each child goes through Persist as well, so its own children follow the same path.
            Persist(child);
        }
    }
}

void TSession::LoadRows(const TdormClassInfo& info, const TdormCriteria& criteria, bool hasCriteria, const TSink& sink,
                        bool relations)
{
    const TResolved& r = Resolve(info);
    QString sql = r.Select;
    // A criterion is one property compared with "="; rows always come in key order.
    if (hasCriteria)
        sql += QStringLiteral(" WHERE %1 = ?").arg(dormQuotedIdentifier(r.Table->ColumnOf(criteria.Property)));
    sql += QStringLiteral(" ORDER BY %1").arg(dormQuotedIdentifier(r.Table->Id.Column));
    TSQLiteStatement& s = Statement(sql);
    if (hasCriteria)
        s.Bind(1, criteria.Value);
    // Only entities with relations are visited again (a user's readings are many and have none).
    const bool relationsFollow = !r.Relations.empty();
    // Relations are loaded only after this statement has been stepped to its end and reset,
    // because their own queries go through the same statement cache.
    std::vector<TdormObject*> loaded;
    while (s.Step()) {
        TdormObject& o = sink();
        // Column 0 is the key and field i is column i + 1, the order Resolve put into Select.
        LoadColumn(s, 0, *r.Id, o);
        for (size_t i = 0; i < r.Fields.size(); ++i)
            LoadColumn(s, static_cast<int>(i) + 1, *r.Fields[i].Property, o);
        o.SetObjStatus(osClean);
        if (relationsFollow)
            loaded.push_back(&o);
    }
    s.Reset();
    for (TdormObject* o : loaded)
        LoadRelations(r, *o, relations);
}

void TSession::SelectRows(const TdormClassInfo& info, const QStringList& properties, const TdormCriteria& criteria,
    const std::function<void(const TSQLiteStatement&)>& each)
{
    const TdormTableMapping& table = FMapping.Of(info.Name);
    QStringList columns;
    for (const QString& p : properties)
        columns << dormQuotedIdentifier(table.ColumnOf(p));
    const QString list = columns.join(", "), name = dormQuotedIdentifier(table.Table),
                  column = dormQuotedIdentifier(table.ColumnOf(criteria.Property)), key = dormQuotedIdentifier(table.Id.Column);
    // ?1 is the criterion's value in every form of this query.
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1 ORDER BY %4").arg(list, name, column, key);
    std::optional<qint64> rest;
    if (KeyIsRowid(table)) {
        qint64 first = 0, last = 0;
        // No row matches, so each is never called.
        if (!KeyEnds(table, criteria, first, last))
            return;
        // A walk that reaches the last matching key has delivered every row; otherwise it returns
        // the key from which the indexed query continues.
        rest = WalkRows(table, list, criteria, first, last, each);
        if (!rest)
            return;
        // Rows from the resume key on, still in key order, so each sees every row in ascending key
        // order.
        sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1 AND %4 >= ?2 ORDER BY %4").arg(list, name, column, key);
    }
    TSQLiteStatement& s = Statement(sql);
    s.Bind(1, criteria.Value);
    if (rest)
        s.BindInt(2, *rest);
    while (s.Step())
        each(s);
    s.Reset();
}

std::optional<qint64> TSession::WalkRows(const TdormTableMapping& table, const QString& columns,
    const TdormCriteria& criteria, qint64 AFirst, qint64 ALast, const std::function<void(const TSQLiteStatement&)>& each)
{
    // The rows of one criterion mostly lie together, stored at once: a walk of the table over
    // their keys reads each row where it lies, where the index finds each key and then its row.
    // The walk reads the other rows among them too, so it goes on only while those are fewer.
    constexpr qint64 kKeys = 4096;
    const QString key = dormQuotedIdentifier(table.Id.Column);
    // NOT INDEXED keeps SQLite from using an index on the criterion column, so the BETWEEN on the
    // rowid key is read as a range of the table itself.
    TSQLiteStatement& s = Statement(QStringLiteral("SELECT %1 FROM %2 NOT INDEXED WHERE %3 BETWEEN ?1 AND ?2 AND %4 = ?3 ORDER BY %3")
                                        .arg(columns, dormQuotedIdentifier(table.Table), key,
                                            dormQuotedIdentifier(table.ColumnOf(criteria.Property))));
    qint64 matching = 0, others = 0;
    for (qint64 from = AFirst;;) {
        // Example: a first window of 4096 keys with no match makes others 4096, which is not more
        // than 0 + 4096, so a second window is read; if that one also has none, others reaches
        // 8192 and the walk stops at its start key.
        if (others > matching + kKeys)
            return from;
        // Unsigned: the keys may lie at both ends of the 64 bits.
        const bool lastStep = static_cast<quint64>(ALast) - static_cast<quint64>(from) < static_cast<quint64>(kKeys);
        // When this is not the last step, from lies at least 4096 below ALast, so from + 4095
        // cannot overflow.
        const qint64 to = lastStep ? ALast : from + kKeys - 1;
        s.BindInt(1, from);
        s.BindInt(2, to);
        s.Bind(3, criteria.Value);
        qint64 read = 0;
        while (s.Step()) {
            each(s);
            ++read;
        }
        s.Reset();
        matching += read;
        // Keys no row has count as others: the index is the safe side.
        others += to - from + 1 - read;
        if (to == ALast)
            return std::nullopt;
        from = to + 1;
    }
}

QHash<qint64, int> TSession::CountRows(const TdormClassInfo& info, const QString& property)
{
    const TdormTableMapping& table = FMapping.Of(info.Name);
    const QString column = dormQuotedIdentifier(table.ColumnOf(property));
    // The grouped column is read as a 64-bit integer, and rows whose column is null are left out
    // of the counts.
    TSQLiteStatement& s = Statement(QStringLiteral("SELECT %1, COUNT(*) FROM %2 GROUP BY %1").arg(column, dormQuotedIdentifier(table.Table)));
    QHash<qint64, int> counts;
    while (s.Step())
        if (!s.ColumnIsNull(0))
            counts.insert(s.ColumnInt(0), static_cast<int>(s.ColumnInt(1)));
    s.Reset();
    return counts;
}

qint64 TSession::KeySpanMatching(const TdormClassInfo& info, const TdormCriteria& criteria)
{
    qint64 first = 0, last = 0;
    // No matching row gives 0, and so does last lying below first.
    if (!KeyEnds(FMapping.Of(info.Name), criteria, first, last) || last < first)
        return 0;
    // Keys may lie anywhere in the 64 bits (another tool wrote them): the distance is taken
    // unsigned, and a span wider than the result holds is given as the widest it holds.
    const quint64 distance = static_cast<quint64>(last) - static_cast<quint64>(first);
    constexpr quint64 widest = static_cast<quint64>(std::numeric_limits<qint64>::max());
    // First 10 and last 19 give 10; first -2^63 and last 2^63-1 give a distance of 2^64-1 and so
    // the largest qint64.
    return distance >= widest ? std::numeric_limits<qint64>::max() : static_cast<qint64>(distance + 1);
}

bool TSession::KeyEnds(const TdormTableMapping& table, const TdormCriteria& criteria, qint64& AFirst, qint64& ALast)
{
    // Each subquery yields the smallest or largest matching key, or NULL when none matches, so one
    // step returns both ends.
    const QString end = QStringLiteral("(SELECT %1 FROM %2 WHERE %3 = ?1 ORDER BY %1 %4 LIMIT 1)");
    const QString key = dormQuotedIdentifier(table.Id.Column), name = dormQuotedIdentifier(table.Table),
                  column = dormQuotedIdentifier(table.ColumnOf(criteria.Property));
    TSQLiteStatement& s = Statement(QStringLiteral("SELECT %1, %2")
                                        .arg(end.arg(key, name, column, QStringLiteral("ASC")),
                                            end.arg(key, name, column, QStringLiteral("DESC"))));
    s.Bind(1, criteria.Value);
    // When nothing matches, AFirst and ALast are left as they were.
    const bool found = s.Step() && !s.ColumnIsNull(0) && !s.ColumnIsNull(1);
    if (found) {
        AFirst = s.ColumnInt(0);
        ALast = s.ColumnInt(1);
    }
    s.Reset();
    return found;
}

bool TSession::KeyIsRowid(const TdormTableMapping& table)
{
    // The answer is kept per table name for the life of the session.
    if (const auto it = FKeyIsRowid.constFind(table.Table); it != FKeyIsRowid.constEnd())
        return it.value();
    // The one key column, declared INTEGER, of a table with rows by rowid and no index of its own.
    TSQLiteStatement& s = Statement(QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM pragma_table_info(?1) WHERE pk > 0) = 1 AND EXISTS (SELECT 1 FROM "
        "pragma_table_info(?1) WHERE pk = 1 AND name = ?2 COLLATE NOCASE AND upper(type) = 'INTEGER') AND NOT EXISTS "
        "(SELECT 1 FROM pragma_index_list(?1) WHERE origin = 'pk')"));
    s.BindText(1, table.Table);
    s.BindText(2, table.Id.Column);
    const bool rowid = s.Step() && s.ColumnInt(0) == 1;
    s.Reset();
    FKeyIsRowid.insert(table.Table, rowid);
    return rowid;
}

void TSession::LoadRelations(const TResolved& r, TdormObject& object, bool relations)
{
    const QVariant key = r.Id->Get(object);
    for (const auto& rel : r.Relations) {
        const TdormRelationLoad load = rel.Mapping->Load;
        // Lazy relations are never filled here, and relations-only ones are filled only when they
        // are asked for.
        if (load == TdormRelationLoad::rlLazy || (load == TdormRelationLoad::rlWithRelations && !relations))
            continue;
        // The list is emptied first, so loading an entity again does not duplicate its children.
        rel.Info->Clear(object);
        TdormObject* parent = &object;
        // The children are loaded with relations set to false, which still fills their own
        // "always" relations.
        const TdormRelationInfo* info = rel.Info;
        // Children come without relations of their own.
        LoadRows(*rel.ChildClass, TdormCriteria{rel.Mapping->ChildProperty, key}, true,
                 [parent, info]() -> TdormObject& { return info->AddNew(*parent); }, false);
    }
}

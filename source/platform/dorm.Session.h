#pragma once

#include "platform/SQLite.h"
#include "platform/dorm.Mapping.h"
#include "platform/dorm.Object.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

// What saving an entity whose key no row has does: raise (the row was deleted meanwhile, and a
// stale copy must not bring it back), or insert it under that key (a row of fixed key).
enum class TdormMissingRow { mrRaise, mrInsert };

// A criterion: a property, the comparison "equal" and a value.
struct TdormCriteria
{
    QString Property;
    QVariant Value;
};

// A cell of a row that SelectEach hands out, as a property of that kind loads it: a stored value
// of the property's own type as it is, any other through the conversion of the property's setter.
namespace dorm {
int IntCell(const TSQLiteStatement& row, int column);   // as an int property
}   // namespace dorm

// A text property's cell in the row at hand, valid while the row is: the stored UTF-8 bytes when
// it holds a text, and the text the property would load, made only when asked for.
class TdormTextCell
{
public:
    TdormTextCell(const TSQLiteStatement& row, int column);
    bool IsText() const { return FIsText; }
    QByteArrayView Utf8() const { return FUtf8; }   // empty unless IsText
    QString Text() const;

private:
    const TSQLiteStatement& FRow;
    int FColumn;
    QByteArrayView FUtf8;
    bool FIsText = false;
};

// A unit of work over one connection: loads and persists entities by their mapping. Statements are
// prepared once per session and reused, so storing thousands of rows costs one prepare.
class TSession
{
public:
    TSession(const TdormConfig& config, TdormMapping mapping);
    ~TSession();   // an open transaction is rolled back
    static std::unique_ptr<TSession> CreateConfigured(const QString& confText, const QString& mappingText,
                                                      TdormEnvironment environment);

    // Inside a transaction every entity persisted keeps its earlier key and status (and a child
    // its earlier parent key) until Commit; Rollback gives them back, so a failed save leaves no
    // key that the database will hand out again.
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;

    // Dirty: inserted when the key is 0 (the new key goes into the entity), otherwise updated; a
    // key no row has raises, or is inserted under that key with mrInsert (the entity itself only,
    // never its children). Deleted: the row is removed. Then the children of the mapped has-many
    // relations are given the parent's key and persisted the same way.
    void Persist(TdormObject& object, TdormMissingRow missing = TdormMissingRow::mrRaise);
    template <class T> void PersistCollection(TObjectList<T>& list)
    {
        for (auto& item : list)
            Persist(*item);
    }

    template <class T> std::unique_ptr<T> Load(qint64 id, bool relations)
    {
        TObjectList<T> list;
        LoadRows(T::StaticClassInfo(), TdormCriteria{Mapping(T::StaticClassInfo()).Id.Property, id}, true,
                 MakeSink(list), relations);
        return list.empty() ? nullptr : std::move(list.front());
    }
    template <class T> TObjectList<T> LoadList(bool relations)
    {
        TObjectList<T> list;
        LoadRows(T::StaticClassInfo(), {}, false, MakeSink(list), relations);
        return list;
    }
    template <class T> TObjectList<T> LoadList(const TdormCriteria& criteria, bool relations)
    {
        TObjectList<T> list;
        LoadRows(T::StaticClassInfo(), criteria, true, MakeSink(list), relations);
        return list;
    }
    // The columns of the named properties, in that order, of each matching row in key order: AEach
    // gets the row itself, its columns numbered from 0 and readable during the call only. Rows by
    // the hundred thousand of which a few columns are wanted need no entity and no QVariant apiece.
    template <class T>
    void SelectEach(const QStringList& properties, const TdormCriteria& criteria,
        const std::function<void(const TSQLiteStatement&)>& each)
    {
        SelectRows(T::StaticClassInfo(), properties, criteria, each);
    }
    // None: nullptr; more than one: raises "Not expected multiple result rows ".
    template <class T> std::unique_ptr<T> LoadOne(const TdormCriteria& criteria, bool relations)
    {
        TObjectList<T> list = LoadList<T>(criteria, relations);
        if (list.size() > 1)
            throw EdormException(QStringLiteral("Not expected multiple result rows "));
        return list.empty() ? nullptr : std::move(list.front());
    }

    // The number of rows of each value of a property ("how many readings has each user"), without
    // loading them; values no row has are missing.
    template <class T> QHash<qint64, int> CountBy(const QString& property)
    {
        return CountRows(T::StaticClassInfo(), property);
    }

    // The highest key less the lowest among the rows matching, plus one (0 when none match, the
    // largest qint64 when that is more than it holds): never fewer than the rows, as many when
    // their keys run without a gap. Read from the two ends of an index on the criterion's column,
    // where counting would walk all of its entries.
    template <class T> qint64 KeySpanWhere(const TdormCriteria& criteria) { return KeySpanMatching(T::StaticClassInfo(), criteria); }

    const TdormTableMapping& Mapping(const TdormClassInfo& info) const { return FMapping.Of(info.Name); }
    TSQLiteDatabase& Database() { return *FDB; }

private:
    using TSink = std::function<TdormObject&()>;
    template <class T> static TSink MakeSink(TObjectList<T>& list)
    {
        return [&list]() -> TdormObject& {
            list.push_back(std::make_unique<T>());
            return *list.back();
        };
    }

    struct TResolved;
    const TResolved& Resolve(const TdormClassInfo& info);
    TSQLiteStatement& Statement(const QString& sql);
    void RestoreOnRollback(TdormObject& object, const TdormPropertyInfo* property, QVariant value);
    void StoreRow(const TResolved& r, TdormObject& object, qint64 id, TdormMissingRow missing);
    void DeleteRow(const TResolved& r, qint64 id);
    void PersistChildren(const TResolved& r, TdormObject& object);
    void LoadRows(const TdormClassInfo& info, const TdormCriteria& criteria, bool hasCriteria, const TSink& sink,
                  bool relations);
    void LoadRelations(const TResolved& r, TdormObject& object, bool relations);
    void SelectRows(const TdormClassInfo& info, const QStringList& properties, const TdormCriteria& criteria,
        const std::function<void(const TSQLiteStatement&)>& each);
    // Hands out the matching rows by walking the table's keys from AFirst to ALast, while the
    // other rows among them stay fewer than the matching ones; the key the walk stopped before,
    // or nothing when it reached ALast.
    std::optional<qint64> WalkRows(const TdormTableMapping& table, const QString& columns, const TdormCriteria& criteria,
        qint64 AFirst, qint64 ALast, const std::function<void(const TSQLiteStatement&)>& each);
    QHash<qint64, int> CountRows(const TdormClassInfo& info, const QString& property);
    qint64 KeySpanMatching(const TdormClassInfo& info, const TdormCriteria& criteria);
    // The lowest and highest key of the matching rows; false when none match.
    bool KeyEnds(const TdormTableMapping& table, const TdormCriteria& criteria, qint64& AFirst, qint64& ALast);
    // Whether the table's key is its rowid, so that a range of keys is found in the table itself.
    bool KeyIsRowid(const TdormTableMapping& table);

    TdormMapping FMapping;
    std::unique_ptr<TSQLiteDatabase> FDB;
    QHash<QString, std::shared_ptr<TSQLiteStatement>> FStatements;
    QHash<QString, std::shared_ptr<TResolved>> FResolved;
    QHash<QString, bool> FKeyIsRowid;   // by table
    std::vector<std::function<void()>> FUndo;   // newest last
};

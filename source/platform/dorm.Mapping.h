#pragma once

#include "platform/Exception.h"

#include <QString>

#include <vector>

// An error of the mapping layer: configuration, mapping or an unexpected result.
VELTRANA_EXCEPTION(EdormException, Exception)

enum TdormEnvironment { deDevelopment, deTest, deRelease };

// When a has-many relation is filled on load: always (even without relations), only when
// relations are asked for, or never (left for the caller).
enum class TdormRelationLoad { rlAlways, rlWithRelations, rlLazy };

struct TdormFieldMapping
{
    QString Property;
    QString Column;
};

struct TdormHasManyMapping
{
    QString Name;            // the relation property of the parent
    QString ClassName;       // the child class
    QString ChildProperty;   // the child's property holding the parent's key
    TdormRelationLoad Load = TdormRelationLoad::rlWithRelations;
};

struct TdormTableMapping
{
    QString ClassName;
    QString Table;
    TdormFieldMapping Id;
    std::vector<TdormFieldMapping> Fields;   // without the key
    std::vector<TdormHasManyMapping> HasMany;

    // The column of a property (the key included); raises for a property that is not mapped.
    QString ColumnOf(const QString& property) const;
};

// "db.mapping": classes to tables. A JSON object keyed by class name:
//   { "TUser": { "table": "users", "id": {"name": "ID", "field": "ID"},
//                "fields": [{"name": "FirstName", "field": "FirstName"}, ...],
//                "has_many": [{"name": "Devices", "class_name": "TDevice",
//                              "child_field_name": "UserID", "load": "always"}] } }
// "load" is "always", "relations" (the default) or "lazy". Table and column names must be plain
// identifiers (letters, digits, "_", not starting with a digit).
class TdormMapping
{
public:
    static TdormMapping FromJson(const QString& text);
    const TdormTableMapping& Of(const QString& className) const;
    bool Has(const QString& className) const;

private:
    std::vector<TdormTableMapping> FTables;
};

// "db.conf": the persistence configuration, one object per environment:
//   { "persistence": { "release": { "database_adapter": "sqlite",
//                                   "database_connection_string": "db.s3db", "busy_timeout": 5000 } } }
struct TdormConfig
{
    QString Adapter;
    QString Database;
    int BusyTimeout = 5000;
    QString PasswordKeyText;   // optional; empty when the file does not set it

    static TdormConfig FromJson(const QString& text, TdormEnvironment environment);
};

// Checks a table or column name and returns it quoted for SQL; raises for anything else.
QString dormQuotedIdentifier(const QString& name);
bool dormIsIdentifier(const QString& name);

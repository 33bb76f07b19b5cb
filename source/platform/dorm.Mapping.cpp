/*
 * Reads the two JSON configuration texts of the mapping layer into plain structures, checking them
 * as it goes. TdormMapping::FromJson turns "db.mapping" into one TdormTableMapping per class, and
 * TdormConfig::FromJson picks one environment's settings out of "db.conf". Both go through
 * ParseObject and the anonymous helpers, which raise EdormException naming where the first problem
 * lies, so a result is returned only once every entry has passed. The identifier check also guards
 * the table and column names later quoted into SQL.
 */
#include "platform/dorm.Mapping.h"

#include "platform/Format.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// Raises for a parse error, giving Qt's message and byte offset, and for valid JSON whose top
// level is an array or a scalar; what names the file in the message.
QJsonObject ParseObject(const QString& text, const char* what)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw EdormException(Format("%s is not valid JSON: %s at offset %d",
                                    {QString::fromLatin1(what), error.errorString(), int(error.offset)}));
    if (!doc.isObject())
        throw EdormException(Format("%s must hold a JSON object", {QString::fromLatin1(what)}));
    return doc.object();
}

// An absent key, a value that is not a string and an empty string all count as missing, so the
// result is never empty.
QString RequiredString(const QJsonObject& obj, const char* key, const QString& where)
{
    const QJsonValue v = obj.value(QLatin1String(key));
    if (!v.isString() || v.toString().isEmpty())
        throw EdormException(Format("\"%s\" is missing in %s", {QString::fromLatin1(key), where}));
    return v.toString();
}

QString Identifier(const QJsonObject& obj, const char* key, const QString& where)
{
    const QString name = RequiredString(obj, key, where);
    if (!dormIsIdentifier(name))
        throw EdormException(Format("\"%s\" is not a valid name in %s", {name, where}));
    return name;
}

// A field entry needs both "name" (the property) and "field" (the column); only the column must
// also be an identifier.
TdormFieldMapping Field(const QJsonValue& AValue, const QString& where)
{
    if (!AValue.isObject())
        throw EdormException(Format("A field of %s is not an object", {where}));
    const QJsonObject o = AValue.toObject();
    return {RequiredString(o, "name", where), Identifier(o, "field", where)};
}

} // namespace

bool dormIsIdentifier(const QString& name)
{
    // Compiled once; "a1" and "_x" pass, while "1a", "" and "a-b" do not.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

QString dormQuotedIdentifier(const QString& name)
{
    // Only names that pass the identifier check are wrapped, so the quotes never enclose a quote.
    if (!dormIsIdentifier(name))
        throw EdormException(Format("\"%s\" is not a valid name", {name}));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString TdormTableMapping::ColumnOf(const QString& property) const
{
    // The key is looked at first and every name compares without case, so "id" finds a key
    // property named "ID".
    if (Id.Property.compare(property, Qt::CaseInsensitive) == 0)
        return Id.Column;
    for (const auto& f : Fields)
        if (f.Property.compare(property, Qt::CaseInsensitive) == 0)
            return f.Column;
    throw EdormException(Format("Property \"%s\" of class %s is not mapped", {property, ClassName}));
}

TdormMapping TdormMapping::FromJson(const QString& text)
{
    TdormMapping mapping;
    const QJsonObject root = ParseObject(text, "db.mapping");
    // Each top-level key is a class name; keys of a JSON object are unique, so each class yields
    // one table mapping.
    for (auto it = root.begin(); it != root.end(); ++it) {
        const QString where = Format("the mapping of %s", {it.key()});
        if (!it.value().isObject())
            throw EdormException(Format("%s is not an object", {where}));
        const QJsonObject o = it.value().toObject();
        TdormTableMapping t;
        t.ClassName = it.key();
        t.Table = Identifier(o, "table", where);
        t.Id = Field(o.value(QLatin1String("id")), where);
        // An absent or non-array "fields" or "has_many" reads as an empty array, so a class may
        // map only its key.
        for (const QJsonValue& f : o.value(QLatin1String("fields")).toArray())
            t.Fields.push_back(Field(f, where));
        for (const QJsonValue& r : o.value(QLatin1String("has_many")).toArray()) {
            // A relation entry that is not an object reads as an empty one and so fails on its
            // first required key.
            const QJsonObject ro = r.toObject();
            TdormHasManyMapping h;
            h.Name = RequiredString(ro, "name", where);
            h.ClassName = RequiredString(ro, "class_name", where);
            h.ChildProperty = RequiredString(ro, "child_field_name", where);
            // A missing "load" means "relations"; the three words compare with case, so "Always"
            // is rejected.
            const QString load = ro.value(QLatin1String("load")).toString(QStringLiteral("relations"));
            if (load == QLatin1String("always"))
                h.Load = TdormRelationLoad::rlAlways;
            else if (load == QLatin1String("relations"))
                h.Load = TdormRelationLoad::rlWithRelations;
            else if (load == QLatin1String("lazy"))
                h.Load = TdormRelationLoad::rlLazy;
            else
                throw EdormException(Format("Unknown load \"%s\" in %s", {load, where}));
            t.HasMany.push_back(h);
        }
        mapping.FTables.push_back(std::move(t));
    }
    return mapping;
}

bool TdormMapping::Has(const QString& className) const
{
    for (const auto& t : FTables)
        if (t.ClassName == className)
            return true;
    return false;
}

const TdormTableMapping& TdormMapping::Of(const QString& className) const
{
    for (const auto& t : FTables)
        if (t.ClassName == className)
            return t;
    throw EdormException(Format("Class %s is not mapped", {className}));
}

TdormConfig TdormConfig::FromJson(const QString& text, TdormEnvironment environment)
{
    // Indexed by TdormEnvironment, whose values run from 0 to 2 in this same order.
    static const char* names[] = {"development", "test", "release"};
    const QString env = QString::fromLatin1(names[environment]);
    const QJsonObject root = ParseObject(text, "db.conf");
    // A missing or non-object "persistence" reads as empty and so fails the environment check
    // below.
    const QJsonObject persistence = root.value(QLatin1String("persistence")).toObject();
    if (!persistence.value(env).isObject())
        throw EdormException(Format("db.conf has no \"%s\" persistence", {env}));
    const QJsonObject o = persistence.value(env).toObject();
    const QString where = Format("the \"%s\" persistence of db.conf", {env});
    TdormConfig c;
    c.Adapter = RequiredString(o, "database_adapter", where);
    if (c.Adapter.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) != 0)
        throw EdormException(Format("Unsupported database adapter \"%s\"", {c.Adapter}));
    c.Database = RequiredString(o, "database_connection_string", where);
    // A missing or non-integer value keeps 5000.
    c.BusyTimeout = o.value(QLatin1String("busy_timeout")).toInt(5000);
    c.PasswordKeyText = o.value(QLatin1String("password_key_text")).toString();
    return c;
}

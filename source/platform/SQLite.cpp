/*
 * Wraps the SQLite C interface so that each failing call it checks raises ESQLiteException with a
 * message and the result code. TSQLiteDatabase owns one connection and prepares TSQLiteStatement
 * objects on it. A statement is bound, stepped row by row and reset for reuse, and it holds the
 * raw connection pointer, so it is usable only while its database lives. TSQLiteTable runs one
 * query to the end and keeps its rows in memory as QVariants.
 */
#include "platform/SQLite.h"

#include "platform/Format.h"
#include "platform/PrivateFiles.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>

namespace {

// A double-quoted name the table lacks must raise, not read back as a text of its own name.
void StrictQuotes(sqlite3* db)
{
    // The setting is per connection, so both the opening path and the creating path call this.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
}

[[noreturn]] void Raise(sqlite3* db, int rc)
{
    // The connection's message describes its latest failure in detail; without a connection, only
    // the generic text of the code is left.
    const QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    throw ESQLiteException(text, rc);
}

TSQLiteColumnType ColumnTypeOf(int ASqliteType)
{
    switch (ASqliteType) {
    case SQLITE_INTEGER: return TSQLiteColumnType::ctInteger;
    case SQLITE_FLOAT: return TSQLiteColumnType::ctFloat;
    case SQLITE_TEXT: return TSQLiteColumnType::ctText;
    case SQLITE_BLOB: return TSQLiteColumnType::ctBlob;
    default: return TSQLiteColumnType::ctNull;
    }
}

} // namespace

TSQLiteStatement::TSQLiteStatement(sqlite3* db, const QString& sql) : FDB(db)
{
    const QByteArray utf8 = sql.toUtf8();
    // Only the first statement of sql is compiled, since no tail pointer is asked for; any text
    // after it is ignored.
    const int rc = sqlite3_prepare_v2(FDB, utf8.constData(), static_cast<int>(utf8.size()), &FStmt, nullptr);
    if (rc != SQLITE_OK) {
        // The statement is finalized here because the destructor never runs when a constructor
        // throws; finalizing a null pointer does nothing.
        sqlite3_finalize(FStmt);
        FStmt = nullptr;
        Raise(FDB, rc);
    }
    // Text that is only blanks or comments prepares without error but gives no statement; it is
    // refused, so FStmt is never null afterwards.
    if (!FStmt)
        throw ESQLiteException(QStringLiteral("Empty statement"), SQLITE_MISUSE);
}

TSQLiteStatement::~TSQLiteStatement() { sqlite3_finalize(FStmt); }

void TSQLiteStatement::Check(int rc) const
{
    if (rc != SQLITE_OK)
        Raise(FDB, rc);
}

void TSQLiteStatement::BindNull(int index) { Check(sqlite3_bind_null(FStmt, index)); }
void TSQLiteStatement::BindInt(int index, qint64 AValue) { Check(sqlite3_bind_int64(FStmt, index, AValue)); }
void TSQLiteStatement::BindDouble(int index, double AValue) { Check(sqlite3_bind_double(FStmt, index, AValue)); }

void TSQLiteStatement::BindText(int index, const QString& AValue)
{
    const QByteArray utf8 = AValue.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is freed when
    // this function returns.
    Check(sqlite3_bind_text(FStmt, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT));
}

void TSQLiteStatement::Bind(int index, const QVariant& AValue)
{
    // Parameter indexes start at 1. An invalid or null variant binds SQL NULL.
    if (!AValue.isValid() || AValue.isNull()) {
        BindNull(index);
        return;
    }
    switch (AValue.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        BindInt(index, AValue.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        BindDouble(index, AValue.toDouble());
        break;
    default:
        // Any other type, QString included, binds as its toString text.
        BindText(index, AValue.toString());
    }
}

int TSQLiteStatement::ParameterIndex(const QString& name) const
{
    // The name includes its prefix, e.g. ":id"; a name the statement lacks gives 0, and binding at
    // 0 then raises through Check.
    return sqlite3_bind_parameter_index(FStmt, name.toUtf8().constData());
}

int TSQLiteStatement::ParameterCount() const { return sqlite3_bind_parameter_count(FStmt); }

bool TSQLiteStatement::Step()
{
    const int rc = sqlite3_step(FStmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    Raise(FDB, rc);
}

void TSQLiteStatement::Reset()
{
    // The result of reset is not checked, because it only repeats the last step's error; clearing
    // the bindings makes the next run start with every parameter NULL.
    sqlite3_reset(FStmt);
    sqlite3_clear_bindings(FStmt);
}

int TSQLiteStatement::ColumnCount() const { return sqlite3_column_count(FStmt); }
QString TSQLiteStatement::ColumnName(int column) const { return QString::fromUtf8(sqlite3_column_name(FStmt, column)); }
bool TSQLiteStatement::ColumnIsNull(int column) const { return sqlite3_column_type(FStmt, column) == SQLITE_NULL; }

TSQLiteColumnType TSQLiteStatement::ColumnType(int column) const
{
    return ColumnTypeOf(sqlite3_column_type(FStmt, column));
}
qint64 TSQLiteStatement::ColumnInt(int column) const { return sqlite3_column_int64(FStmt, column); }
double TSQLiteStatement::ColumnDouble(int column) const { return sqlite3_column_double(FStmt, column); }

QString TSQLiteStatement::ColumnText(int column) const
{
    // The text is fetched before its byte count, the order SQLite requires after a conversion; the
    // count keeps embedded zero bytes, and a NULL column gives a null QString.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(FStmt, column)) : QString();
}

TSQLiteColumnType TSQLiteStatement::ColumnIntOrText(int column, qint64& integer, QString& text) const
{
    QByteArrayView utf8;
    const TSQLiteColumnType type = ColumnIntOrUtf8(column, integer, utf8);
    if (type == TSQLiteColumnType::ctText)
        text = QString::fromUtf8(utf8);
    return type;
}

TSQLiteColumnType TSQLiteStatement::ColumnIntOrUtf8(int column, qint64& integer, QByteArrayView& text) const
{
    // The type is read once from the value, so neither read converts it; the out-parameter that
    // does not match the type keeps its value.
    sqlite3_value* value = sqlite3_column_value(FStmt, column);
    const TSQLiteColumnType type = ColumnTypeOf(sqlite3_value_type(value));
    if (type == TSQLiteColumnType::ctInteger)
        integer = sqlite3_value_int64(value);
    else if (type == TSQLiteColumnType::ctText) {
        const auto* chars = reinterpret_cast<const char*>(sqlite3_value_text(value));
        // The view points into SQLite's own buffer and stays valid only until the next Step or
        // Reset, or until the statement is destroyed.
        text = chars ? QByteArrayView(chars, sqlite3_value_bytes(value)) : QByteArrayView();
    }
    return type;
}

QVariant TSQLiteStatement::ColumnValue(int column) const
{
    switch (ColumnType(column)) {
    case TSQLiteColumnType::ctInteger: return QVariant(ColumnInt(column));
    case TSQLiteColumnType::ctFloat: return QVariant(ColumnDouble(column));
    case TSQLiteColumnType::ctNull: return QVariant();
    case TSQLiteColumnType::ctText:
    case TSQLiteColumnType::ctBlob: break;
    }
    return QVariant(ColumnText(column));
}

TSQLiteDatabase::TSQLiteDatabase(const QString& fileName, int busyTimeoutMs) : FFileName(fileName)
{
    // Opened for reading and writing only: a missing file is an error, never a new empty database.
    // A connection is used by the thread that opened it alone, so it takes no lock per call.
    const int rc = sqlite3_open_v2(QFile::encodeName(fileName).constData(), &FDB, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
        // SQLite may hand back a connection even when opening fails; the message is taken from it
        // before it is closed.
        const QString reason = FDB ? QString::fromUtf8(sqlite3_errmsg(FDB)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(FDB);
        FDB = nullptr;
        // A missing file gets a plain reason instead of SQLite's message.
        const QString why = QFileInfo::exists(fileName) ? reason : QStringLiteral("the file does not exist");
        throw ESQLiteException(Format("Cannot open the database \"%s\": %s", {fileName, why}), rc);
    }
    // Waits up to busyTimeoutMs for another connection's lock before a call fails with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(FDB, busyTimeoutMs);
    StrictQuotes(FDB);
    // Reading the schema tells a damaged or foreign file apart now rather than at the first query.
    char* error = nullptr;
    const int check = sqlite3_exec(FDB, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &error);
    if (check != SQLITE_OK) {
        const QString reason = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(check));
        sqlite3_free(error);
        sqlite3_close_v2(FDB);
        FDB = nullptr;
        throw ESQLiteException(Format("Cannot open the database \"%s\": %s", {fileName, reason}), check);
    }
}

TSQLiteDatabase::~TSQLiteDatabase()
{
    // A transaction still open is rolled back before the close; close_v2 on a null connection does
    // nothing.
    if (FDB && !sqlite3_get_autocommit(FDB))
        sqlite3_exec(FDB, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(FDB);
}

void TSQLiteDatabase::CreateFromSchema(const QString& fileName, const QString& schemaSql)
{
    // The database is built under fileName plus ".new" and renamed only once the schema has
    // committed, so fileName never holds a half-made database; a leftover from an earlier attempt
    // is removed first.
    const QString partial = fileName + QStringLiteral(".new");
    QFile::remove(partial);
    // Laid empty first, for this user alone: SQLite gives its journal the same mode.
    QString why;
    if (!CreatePrivateFile(partial, QByteArray(), why))
        throw ESQLiteException(Format("Cannot create the database \"%s\": %s", {fileName, why}), SQLITE_CANTOPEN);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(partial).constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    char* error = nullptr;
    if (rc == SQLITE_OK) {
        StrictQuotes(db);
        // The whole schema runs between BEGIN and COMMIT. sqlite3_exec stops at the first failing
        // statement, and closing the connection then rolls back what was done.
        rc = sqlite3_exec(db, ("BEGIN;" + schemaSql + ";COMMIT;").toUtf8().constData(), nullptr, nullptr, &error);
    }
    const QString reason = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_free(error);
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK) {
        QFile::remove(partial);
        throw ESQLiteException(Format("Cannot create the database \"%s\": %s", {fileName, reason}), rc);
    }
    // QFile::rename does not replace an existing file, so a database already at fileName makes
    // this fail and stays as it was.
    if (!QFile::rename(partial, fileName)) {
        QFile::remove(partial);
        throw ESQLiteException(Format("Cannot create the database \"%s\": %s", {fileName, QStringLiteral("the file cannot be written")}),
                               SQLITE_CANTOPEN);
    }
}

void TSQLiteDatabase::ExecSQL(const QString& sql)
{
    char* error = nullptr;
    // Each statement in sql runs in turn, stopping at the first error.
    const int rc = sqlite3_exec(FDB, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString text = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(error);
        throw ESQLiteException(text, rc);
    }
}

std::unique_ptr<TSQLiteStatement> TSQLiteDatabase::Prepare(const QString& sql)
{
    return std::make_unique<TSQLiteStatement>(FDB, sql);
}

// IMMEDIATE takes the write lock at once, so a busy database fails here rather than at the first
// write.
void TSQLiteDatabase::BeginTransaction() { ExecSQL(QStringLiteral("BEGIN IMMEDIATE")); }
void TSQLiteDatabase::Commit() { ExecSQL(QStringLiteral("COMMIT")); }

void TSQLiteDatabase::Rollback()
{
    // Does nothing outside a transaction, so error paths may call it whether or not BEGIN ran.
    if (InTransaction())
        ExecSQL(QStringLiteral("ROLLBACK"));
}

bool TSQLiteDatabase::InTransaction() const { return sqlite3_get_autocommit(FDB) == 0; }
qint64 TSQLiteDatabase::LastInsertRowID() const { return sqlite3_last_insert_rowid(FDB); }
int TSQLiteDatabase::Changes() const { return sqlite3_changes(FDB); }

TSQLiteTable::TSQLiteTable(TSQLiteDatabase& db, const QString& sql, const QVariantList& params)
{
    auto stmt = db.Prepare(sql);
    // Parameters bind by position: params[0] goes to the first placeholder, and so on.
    for (int i = 0; i < params.size(); ++i)
        stmt->Bind(i + 1, params[i]);
    for (int c = 0; c < stmt->ColumnCount(); ++c)
        FColumns.append(stmt->ColumnName(c));
    // Every row is read at once; the statement is finalized when stmt goes out of scope.
    while (stmt->Step()) {
        QVariantList row;
        row.reserve(FColumns.size());
        for (int c = 0; c < FColumns.size(); ++c)
            row.append(stmt->ColumnValue(c));
        FRows.push_back(std::move(row));
    }
}

QVariant TSQLiteTable::Field(int row, const QString& column) const
{
    // Column names must match exactly, and the first of equal names wins; an unknown column or a
    // row out of range gives an invalid QVariant, which FieldAsString turns into empty text.
    const int c = FColumns.indexOf(column, 0);
    if (row < 0 || row >= Count() || c < 0)
        return {};
    return FRows[static_cast<size_t>(row)][c];
}

QString TSQLiteTable::FieldAsString(int row, const QString& column) const { return Field(row, column).toString(); }

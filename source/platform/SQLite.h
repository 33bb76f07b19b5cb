#pragma once

#include "platform/Exception.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// An error of the database engine; the message carries the engine's text.
class ESQLiteException : public Exception
{
public:
    ESQLiteException(QString message, int errorCode) : Exception(std::move(message)), FErrorCode(errorCode) {}
    int ErrorCode() const { return FErrorCode; }
    const char* ClassName() const noexcept override { return "ESQLiteException"; }

private:
    int FErrorCode;
};

// The storage class of a column's value in the current row.
enum class TSQLiteColumnType { ctInteger, ctFloat, ctText, ctBlob, ctNull };

// A prepared statement; values only ever reach SQL through the Bind functions.
class TSQLiteStatement
{
public:
    TSQLiteStatement(sqlite3* db, const QString& sql);
    ~TSQLiteStatement();
    TSQLiteStatement(const TSQLiteStatement&) = delete;
    TSQLiteStatement& operator=(const TSQLiteStatement&) = delete;

    // Parameters are numbered from 1.
    void BindNull(int index);
    void BindInt(int index, qint64 AValue);
    void BindDouble(int index, double AValue);
    void BindText(int index, const QString& AValue);
    void Bind(int index, const QVariant& AValue);   // null, integer, floating or text
    int ParameterIndex(const QString& name) const;
    int ParameterCount() const;

    // True while a row is available; false when done; raises on an error.
    bool Step();
    // Ready for the next run with no values bound.
    void Reset();

    int ColumnCount() const;
    QString ColumnName(int column) const;
    bool ColumnIsNull(int column) const;
    TSQLiteColumnType ColumnType(int column) const;
    // The column's storage class, with its value when that is an integer or a text; one look at
    // the row instead of one per question (the connection is used by one thread only).
    TSQLiteColumnType ColumnIntOrText(int column, qint64& integer, QString& text) const;
    // The same with a text's UTF-8 bytes as stored, no copy made: they hold until the next step
    // or reset. QString::fromUtf8 of them is what ColumnIntOrText gives.
    TSQLiteColumnType ColumnIntOrUtf8(int column, qint64& integer, QByteArrayView& text) const;
    qint64 ColumnInt(int column) const;
    double ColumnDouble(int column) const;
    QString ColumnText(int column) const;
    QVariant ColumnValue(int column) const;

private:
    void Check(int rc) const;
    sqlite3* FDB;
    sqlite3_stmt* FStmt = nullptr;
};

// A connection to an existing database file; the file is never created here, except by
// CreateFromSchema, which lays a new one.
class TSQLiteDatabase
{
public:
    explicit TSQLiteDatabase(const QString& fileName, int busyTimeoutMs = 5000);
    ~TSQLiteDatabase();
    TSQLiteDatabase(const TSQLiteDatabase&) = delete;
    TSQLiteDatabase& operator=(const TSQLiteDatabase&) = delete;

    // Lays a new database file from the schema statements; the file appears only when all of them ran.
    static void CreateFromSchema(const QString& fileName, const QString& schemaSql);

    // Runs statements that take no values (schema, transaction control).
    void ExecSQL(const QString& sql);
    std::unique_ptr<TSQLiteStatement> Prepare(const QString& sql);

    void BeginTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;

    qint64 LastInsertRowID() const;
    int Changes() const;
    QString FileName() const { return FFileName; }
    sqlite3* Handle() const { return FDB; }

private:
    QString FFileName;
    sqlite3* FDB = nullptr;
};

// The rows of one query, read at once (small results only, such as the schema catalogue).
class TSQLiteTable
{
public:
    TSQLiteTable(TSQLiteDatabase& db, const QString& sql, const QVariantList& params = {});
    int Count() const { return static_cast<int>(FRows.size()); }
    // The value of a named column of a row; an unknown column gives an empty text.
    QString FieldAsString(int row, const QString& column) const;
    QVariant Field(int row, const QString& column) const;

private:
    QStringList FColumns;
    std::vector<QVariantList> FRows;
};

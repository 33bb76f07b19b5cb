#pragma once

#include <QString>
#include <QStringList>

// Schema questions and column additions by plain SQL; each call opens the database file and
// closes it again. Names must be plain identifiers; values are bound.
class TSqlLiteUtil
{
public:
    // Whether the table's SQL text names the column in square brackets (compared with case).
    static bool ColumnExists(const QString& ADBPath, const QString& ATable, const QString& ACol);
    // Adds the column; an error of the statement itself is swallowed. IsNull changes nothing.
    static void ColumnAdd(const QString& ADBPath, const QString& ATable, const QString& ACol, const QString& AColType,
                          bool IsNull);
    static QStringList TableNames(const QString& ADBPath, bool Contain_sqlite_);
};

/*
 * Answers schema questions and adds columns in an SQLite file, opening a new connection for each
 * call.
 */
#include "model/m.DB.Utils.h"

#include "platform/SQLite.h"
#include "platform/dorm.Mapping.h"

#include <QRegularExpression>

bool TSqlLiteUtil::ColumnExists(const QString& ADBPath, const QString& ATable, const QString& ACol)
{
    TSQLiteDatabase db(ADBPath);
    // The table name is bound as a parameter.
    TSQLiteTable table(db, QStringLiteral("SELECT * FROM sqlite_master WHERE type = 'table' AND name = ?"), {ATable});
    QString sql;
    for (int i = 0; i < table.Count(); ++i)
        sql += QStringLiteral("\r\n") + table.FieldAsString(i, QStringLiteral("sql"));
    // The column name is escaped, so its characters match literally; only a bracketed spelling is
    // found.
    const QRegularExpression re(QStringLiteral("\\[%1\\]").arg(QRegularExpression::escape(ACol)));
    return re.match(sql).hasMatch();
}

void TSqlLiteUtil::ColumnAdd(const QString& ADBPath, const QString& ATable, const QString& ACol, const QString& AColType,
                             bool IsNull)
{
    Q_UNUSED(IsNull);
    static const QRegularExpression typeName(QStringLiteral("^[A-Za-z]+$"));
    // The names and type are checked first because ALTER TABLE takes them as text in the
    // statement, not as bound values.
    if (!dormIsIdentifier(ATable) || !dormIsIdentifier(ACol) || !typeName.match(AColType).hasMatch())
        throw EArgumentException(QStringLiteral("Invalid column definition %1.%2 %3").arg(ATable, ACol, AColType));
    TSQLiteDatabase db(ADBPath);
    try {
        db.ExecSQL(QStringLiteral("ALTER TABLE [%1] ADD COLUMN [%2] %3").arg(ATable, ACol, AColType.toUpper()));
    } catch (const ESQLiteException&) {
        // A column the table already has under another spelling: the program runs on without it.
    }
}

QStringList TSqlLiteUtil::TableNames(const QString& ADBPath, bool Contain_sqlite_)
{
    TSQLiteDatabase db(ADBPath);
    TSQLiteTable table(db, QStringLiteral("SELECT name FROM sqlite_master"));
    QStringList names;
    for (int i = 0; i < table.Count(); ++i) {
        const QString name = table.FieldAsString(i, QStringLiteral("name"));
        // "sqlite_" is matched anywhere in the name, not only at its start.
        if (Contain_sqlite_ || !name.contains(QLatin1String("sqlite_")))
            names << name;
    }
    return names;
}

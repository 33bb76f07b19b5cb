/*
 * Gives the key cases, and writes one person as another SQLite client would. One Exec inserts a
 * users row, a devices row and three glucoses rows. The keys are spliced in as decimal text, so
 * values beyond 32 bits reach the file unchanged.
 */
#include "support/LargeKeys.h"

#include "support/OtherProgram.h"

const std::vector<TLargeKeys>& LargeKeyCases()
{
    // The list is built once, on the first call. For example, "beyond 2^32" gives user 4294967301
    // and device 4294967305.
    static const std::vector<TLargeKeys> cases = {
        {"2^31 - 1", 2147483647LL, 2147483647LL},
        {"2^31", 2147483648LL, 2147483649LL},
        {"3000000000", 3000000000LL, 3000000000LL},
        {"beyond 2^32", 4294967296LL + 5, 4294967296LL + 9},
    };
    return cases;
}

void LargeKeyPersonWrite(TOtherProgram& AOther, const TLargeKeys& AKeys, const TLargeKeyPerson& APerson)
{
    const QString user = QString::number(AKeys.User);
    const QString meter = QString::number(AKeys.Device);
    // With a null LastName the column is left out of the INSERT, not written as ''.
    const QString users = APerson.LastName.isNull()
        ? QStringLiteral("INSERT INTO users (ID, FirstName, Hypo, Hyper) VALUES (%1, 'Anna', 70, 180);").arg(user)
        : QStringLiteral("INSERT INTO users (ID, FirstName, LastName, Hypo, Hyper) VALUES (%1, 'Anna', '%2', 70, 180);")
              .arg(user, APerson.LastName);
    QStringList readings;
    // With FirstValue 100 and Day "2024-02-01", the readings are 100 at 08:00, 101 at 09:00 and
    // 102 at 10:00. The hour is zero-padded to two digits, and Event is always 16.
    for (int i = 0; i < 3; ++i)
        readings << QStringLiteral(" (%1, %2, %3, 16, '%4 %5:00:00.000')")
                        .arg(user, meter, QString::number(APerson.FirstValue + i), APerson.Day)
                        .arg(8 + i, 2, 10, QLatin1Char('0'));
    AOther.Exec(users +
        QStringLiteral("INSERT INTO devices (ID, UserID, DeviceIDCode, LastValues) VALUES (%1, %2, '%3', '');")
            .arg(meter, user, APerson.DeviceIDCode) +
        QStringLiteral("INSERT INTO glucoses (UserID, DeviceID, Value, Event, Date) VALUES") + readings.join(','));
}

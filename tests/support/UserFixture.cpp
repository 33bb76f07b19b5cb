/*
 * Writes one person, with her devices and readings, through the database module, and counts the
 * stored rows per table so user-list tests can check what a delete took with it.
 */
#include "support/UserFixture.h"

#include "model/_svc.DB.h"
#include "model/m.db.h"

#include <memory>

qint64 StorePerson(const TPersonFixture& APerson)
{
    // Shared by every call in the process, so device ID codes never repeat: the first device gets
    // QX00000001, the next QX00000002.
    static int serial = 0;
    TUser user;
    user.SetFirstName(APerson.First);
    user.SetLastName(APerson.Last);
    user.SetBirthdate(APerson.Birthdate);
    user.SetHypo(70);
    user.SetHyper(180);
    for (const TDateTime sync : APerson.Syncs) {
        auto device = std::make_unique<TDevice>();
        device->SetDeviceIDCode(QStringLiteral("QX%1").arg(++serial, 8, 10, QLatin1Char('0')));
        device->SetModel(1);
        device->SetSyncDate(DateTimeToText(sync));
        user.Devices().push_back(std::move(device));
    }
    for (int i = 0; i < APerson.Readings; ++i) {
        auto g = std::make_unique<TGlucose>();
        // Reading i falls on 2024-01-(1 + i%28) at 8 + i%12 hours and minute i%60, so i = 30 gives
        // 3 January, 14:30. Its value, 80 + i%120, ranges from 80 to 199.
        g->SetDate(DateTimeToText(EncodeDateTime(2024, 1, 1 + i % 28, 8 + i % 12, i % 60, 0, 0)));
        g->SetValue(80 + i % 120);
        user.Glucoses().push_back(std::move(g));
    }
    DB->UserUpdate(user);
    // The key is read from the user after UserUpdate has stored it.
    return user.ID();
}

int StoredUserCount() { return static_cast<int>(TDB::List<TUser>(false).size()); }
int StoredDeviceCount(qint64 AUserID) { return static_cast<int>(TDB::ListByUser<TDevice>(AUserID).size()); }
int StoredGlucoseCount(qint64 AUserID) { return static_cast<int>(TDB::ListByUser<TGlucose>(AUserID).size()); }

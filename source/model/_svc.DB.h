#pragma once

#include "device/mPacket.Converter.h"
#include "model/m.db.h"
#include "model/m.i18n.Common.h"
#include "platform/Object.h"
#include "platform/dorm.Session.h"

#include <QString>

#include <functional>
#include <memory>
#include <type_traits>

// The database file cannot serve the program (empty, damaged, another program's); the message
// names the file and what is wrong with it.
VELTRANA_EXCEPTION(EDatabaseUnusable, Exception)

// The data folder or its configuration files may have been laid or changed by another user; the
// message names the folder or file and the command that mends it.
VELTRANA_EXCEPTION(EDataFolderUnsafe, Exception)

// The person a window shows, edits or was given is no longer stored: deleted meanwhile, also by
// another program. The message names the person when the name is known.
class EUserNotStored : public EdormException
{
public:
    explicit EUserNotStored(const QString& AName);
    explicit EUserNotStored(const TUser& AUser);
    const char* ClassName() const noexcept override { return "EUserNotStored"; }
};

// The program's only way to its database: the file "db.conf" names ("db.s3db" in the current
// folder as shipped); the start-up checks and upgrades that same file. Every operation is a
// session of its own over "db.conf" and "db.mapping" (both read again each time, parsed again when
// either changed): it commits when the operation succeeded and rolls back everything it wrote
// when it failed, and the failure then reaches the caller. Only the GUI thread calls it.
class TDB : public TObject
{
public:
    // Start-up: refuses as StartCheck does, touching nothing; then removes "*.log"
    // files of the data folder, lays the two configuration files when missing and an empty
    // "db.s3db" when that is the database "db.conf" names and there is none, adds missing columns,
    // then loads the settings row (key 1) or builds its defaults for the language ASystemCode. A
    // database that cannot be opened or is not one of this program raises
    // EDatabaseUnusable naming the file and leaves it as it is; the settings row is complete even
    // then.
    explicit TDB(int ASystemCode = SystemI18nLocalCode());
    ~TDB() override;
    TDB(const TDB&) = delete;
    TDB& operator=(const TDB&) = delete;

    TOption& Option() { return *FOption; }
    const TOption& Option() const { return *FOption; }

    void Update(TDBModel& AValue);
    void Delete(TDBModel& AValue);
    // Stores the settings row; a row never stored before is stored with key 1. Other entities are
    // never inserted under a key: saving one whose row is gone raises.
    void OptionUpdate();
    // Changes the settings row in memory and stores it. A store that fails puts the row in memory
    // back as it was before AChange, and the failure reaches the caller.
    void OptionChange(const std::function<void(TOption&)>& AChange);
    // The devices, then the user and its relations, then the readings of every device that holds
    // a download, all in one transaction: a new user's new device ends with the user's new key.
    // A failure stores none of it and leaves the objects' keys, last values and downloads as they
    // were; a success drops the downloads. A stored person whose row is gone raises EUserNotStored.
    void UserUpdate(TUser& AUser);
    // Removes the user with its devices and readings, all or nothing; the devices and readings
    // also when the user's row is already gone.
    void UserDelete(qint64 AUserID);
    // Ascending by the date text; equal texts keep their order.
    static void UserGlucoseSort(TObjectList<TGlucose>& AList);
    // The one device with that ID code (the caller owns it); raises when two share it.
    bool DeviceExists(const QString& AIDCode, std::unique_ptr<TDevice>& ADevice);
    // Whether the device's user is still stored; a device whose user is gone is deleted. A lookup
    // that fails raises and deletes nothing.
    bool DeviceUserExists(TDevice* ADevice);
    // Stores the readings of a download that follow the device's last values, then the new last
    // values and the synchronisation time. False, storing nothing, for a device without a user.
    bool DevicePacketSync(TDevice& ADevice, const IMeasurementList& APackets);

    template <class T> static std::unique_ptr<T> Get(qint64 AID, bool ARelations)
    {
        if constexpr (std::is_same_v<T, TUser>)
            if (!ARelations)
                return UserGet(AID);
        std::unique_ptr<T> result;
        InSession([&](TSession& s) { result = s.Load<T>(AID, ARelations); });
        return result;
    }
    template <class T> static TObjectList<T> List(bool ARelations)
    {
        TObjectList<T> result;
        InSession([&](TSession& s) { result = s.LoadList<T>(ARelations); });
        return result;
    }
    // How many rows of T each user has (users without any are missing).
    template <class T> static QHash<qint64, int> CountByUser()
    {
        QHash<qint64, int> result;
        InSession([&](TSession& s) { result = s.CountBy<T>(QStringLiteral("UserID")); });
        return result;
    }
    // The stored readings of a user in key order, one at a time, after AAtMost (when given) has been
    // told how many there can be at most (as many, when their keys run without a gap): value, event
    // and date as a TGlucose would hold them, the date's cell valid during the call only. False,
    // with none, for a user that is not stored.
    static bool UserGlucoseEach(qint64 AUserID,
        const std::function<void(int AValue, int AEvent, const TdormTextCell& ADate)>& AEach,
        const std::function<void(qint64)>& AAtMost = {});
    template <class T> static TObjectList<T> ListByUser(qint64 AUserID)
    {
        TObjectList<T> result;
        InSession([&](TSession& s) { result = s.LoadList<T>(TdormCriteria{QStringLiteral("UserID"), AUserID}, false); });
        return result;
    }

    // The settings row a first start gets in the language ACode: every language has a unit, a date
    // and a time format.
    static std::unique_ptr<TOption> DefaultOption(int ACode);
    // A language, glucose unit, page period (under a day) or report output kind that no part of
    // the program knows reads as its default: the language of ASystemCode, the rest as a first
    // start in the row's language gets them. Only the row in memory changes.
    static void OptionRangeCheck(TOption& AOption, int ASystemCode);
    // Deletes "*.log" directly in the folder; a file that cannot be deleted is left.
    static void LogFileDelete(const QString& AFolder);
    // Lays "db.conf" and "db.mapping" where they are missing, and "db.s3db" from the shipped schema
    // when it is missing and "db.conf" names it.
    static void DataFilesProvide();
    // What would stop the start, looked at without opening the database or changing anything:
    // EDataFolderUnsafe when someone else may have laid or may change the data folder (the current
    // one), "db.conf", "db.mapping", the files AKept of the folder, or the database "db.conf" names
    // (with its journals, and its own folder); EDatabaseUnusable, naming the file, when that
    // database is missing (unless the start lays it), empty or no SQLite file.
    static void StartCheck(const QStringList& AKept = {});
    // The shipped text of a resource under "database/" (schema.sql, db.conf, db.mapping).
    static QString ResourceText(const QString& AName);

private:
    // A person without readings, as every view that shows a person loads it: one load serves the
    // views that ask in turn, each getting a copy of its own (see TKeptUser).
    static std::unique_ptr<TUser> UserGet(qint64 AID);
    static void InSession(const std::function<void(TSession&)>& AWork);
    // The readings after the device's last values, then its new last values and sync date.
    static void PacketsStore(TSession& ASession, TDevice& ADevice, const IMeasurementList& APackets);
    static int LastestIdxFromGlucosePacket(const TDevice* ADevice, const IMeasurementList& APackets);
    static bool PacketMatchesLastValue(const TStringList& APacket, const TLastValue& AValue);
    void FormCreate(int ASystemCode);
    static void DatabaseCheck(const QString& APath);
    static void DatabaseFileCheck(const QString& APath);
    static void ColumnsUpgrade(const QString& APath);
    static void ColumnUpgrade(const QString& APath, const QString& ATable, const QString& ACol, const QString& AType);

    std::unique_ptr<TOption> FOption;
};

// The one instance while it exists, else null.
extern TDB* DB;

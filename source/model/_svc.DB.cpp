#include "model/_svc.DB.h"

#include "framework/mvw.Services.h"
#include "model/_svc.i18n.h"
#include "model/m.DB.Utils.h"
#include "model/svc.h"
#include "model/m.Measurements.Glucose.Common.h"
#include "platform/DataFolderTrust.h"
#include "platform/FileStamp.h"
#include "platform/Format.h"
#include "platform/PrivateFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

TDB* DB = nullptr;

namespace {

const QString DBFile = QStringLiteral("db.s3db");
const QString ConfFile = QStringLiteral("db.conf");
const QString MappingFile = QStringLiteral("db.mapping");

QByteArray ReadBytes(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EdormException(Format("Cannot read \"%s\": %s", {fileName, f.errorString()}));
    return f.readAll();
}

QString ReadText(const QString& fileName) { return QString::fromUtf8(ReadBytes(fileName)); }

QString AbsolutePath(const QString& fileName) { return QDir::cleanPath(QFileInfo(fileName).absoluteFilePath()); }

// A file of the data folder: the person's alone.
void WriteText(const QString& fileName, const QString& text)
{
    QString reason;
    if (!CreatePrivateFile(fileName, text.toUtf8(), reason))
        throw EdormException(Format("Cannot write \"%s\": %s", {fileName, reason}));
}

// What a synchronisation changes in a device's memory, to be put back when its transaction fails:
// the next download then starts from the same place as the store.
struct TDeviceSyncState
{
    explicit TDeviceSyncState(TDevice& ADevice)
        : Device(&ADevice), LastValues(ADevice.LastValues()), SyncDate(ADevice.SyncDate())
    {
    }
    void Restore() const
    {
        Device->SetLastValues(LastValues);
        Device->SetSyncDate(SyncDate);
    }
    TDevice* Device;
    QString LastValues;
    QString SyncDate;
};

// "db.conf" and "db.mapping" as parsed for the last session. Both files are read for every
// session, and parsed again only when either text differs from the one parsed last.
struct TSessionSetup
{
    QByteArray ConfText;
    QByteArray MappingText;
    TdormConfig Config;
    TdormMapping Mapping;
};

std::shared_ptr<const TSessionSetup> KeptSetup;

std::shared_ptr<const TSessionSetup> SessionSetup()
{
    QByteArray conf = ReadBytes(ConfFile);
    QByteArray mapping = ReadBytes(MappingFile);
    if (KeptSetup && KeptSetup->ConfText == conf && KeptSetup->MappingText == mapping)
        return KeptSetup;
    auto setup = std::make_shared<TSessionSetup>();
    setup->Config = TdormConfig::FromJson(QString::fromUtf8(conf), deRelease);
    setup->Mapping = TdormMapping::FromJson(QString::fromUtf8(mapping));
    setup->ConfText = std::move(conf);
    setup->MappingText = std::move(mapping);
    KeptSetup = setup;
    return setup;
}

// What tells one state of the database file from another: the file itself, and SQLite's file
// change counter (header bytes 24 to 27), which every committed write moves in the rollback
// journal modes.
struct TDatabaseVersion
{
    TFileStamp Stamp;
    QByteArray Counter;
    friend bool operator==(const TDatabaseVersion&, const TDatabaseVersion&) = default;
};

// False when the state cannot be told: the file cannot be read, or it is in WAL mode (header bytes
// 18 and 19 are 2), where a commit goes to the "-wal" file and moves neither the main file nor its
// counter.
bool DatabaseVersionOf(const QString& APath, TDatabaseVersion& AVersion)
{
    if (!TFileStamp::Of(APath, AVersion.Stamp))
        return false;
    QFile f(APath);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = f.read(28);
    if (header.size() < 28 || header[18] == 2 || header[19] == 2)
        return false;
    AVersion.Counter = header.mid(24);
    return true;
}

// The person loaded last without readings (or that there is none with that key). Every view that
// shows a person loads it on the same message, one after the other; in between nothing else uses
// the database. Any other session of this module drops it, and so does a change of the database
// file from outside; in WAL mode nothing is kept.
struct TKeptUser
{
    qint64 ID = 0;
    std::shared_ptr<const TSessionSetup> Setup;
    TDatabaseVersion Version;
    std::unique_ptr<TUser> User;
};

std::unique_ptr<TKeptUser> KeptUser;

// A session over ASetup: committed when AWork succeeded, rolled back when it failed.
void RunSession(const TSessionSetup& ASetup, const std::function<void(TSession&)>& AWork)
{
    KeptUser.reset();
    auto session = std::make_unique<TSession>(ASetup.Config, ASetup.Mapping);
    session->StartTransaction();
    auto rollback = [&] {
        try {
            session->Rollback();
        } catch (...) {
        }
    };
    try {
        AWork(*session);
        session->Commit();
    } catch (const ESQLiteException& e) {
        rollback();
        // The engine's text alone ("unable to open database file") does not say which file.
        throw ESQLiteException(Format("%s (database \"%s\")", {e.Message(), QFileInfo(ASetup.Config.Database).absoluteFilePath()}),
                               e.ErrorCode());
    } catch (...) {
        rollback();
        throw;
    }
}

} // namespace

EUserNotStored::EUserNotStored(const QString& AName)
    : EdormException(AName.isEmpty() ? QStringLiteral("The user no longer exists in the database.")
                                : QStringLiteral("The user \"%1\" no longer exists in the database."),
                AName.isEmpty() ? QStringList() : QStringList{AName})
{
}

EUserNotStored::EUserNotStored(const TUser& AUser)
    : EUserNotStored(i18n ? i18n->FullName(AUser.FirstName(), AUser.LastName())
                          : QStringList{AUser.FirstName(), AUser.LastName()}.join(QLatin1Char(' ')).trimmed())
{
}

TDB::TDB(int ASystemCode)
{
    KeptUser.reset();
    if (!DB)
        DB = this;
    try {
        FormCreate(ASystemCode);
    } catch (...) {
        if (DB == this)   // no destructor runs for a module that failed to start
            DB = nullptr;
        throw;
    }
}

TDB::~TDB()
{
    KeptUser.reset();
    if (DB == this)
        DB = nullptr;
}

QString TDB::ResourceText(const QString& AName)
{
    const QString resource = QStringLiteral(":/resources/database/") + AName;
    if (QFile::exists(resource))
        return ReadText(resource);
    return ReadText(QStringLiteral(VELTRANA_RESOURCES_DIR "/database/") + AName);
}

void TDB::DataFilesProvide()
{
    if (!QFileInfo::exists(ConfFile))
        WriteText(ConfFile, ResourceText(ConfFile));
    if (!QFileInfo::exists(MappingFile))
        WriteText(MappingFile, ResourceText(MappingFile));
    // Only where "db.conf" looks for it: a database it names elsewhere that is missing is reported,
    // and an empty one beside it would only hide that.
    if (AbsolutePath(TdormConfig::FromJson(ReadText(ConfFile), deRelease).Database) == AbsolutePath(DBFile)
        && !QFileInfo::exists(DBFile))
        TSQLiteDatabase::CreateFromSchema(DBFile, ResourceText(QStringLiteral("schema.sql")));
}

void TDB::LogFileDelete(const QString& AFolder)
{
    const QDir dir(AFolder);
    for (const QString& name : dir.entryList({QStringLiteral("*.log")}, QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(name));   // one held by someone else stays; start-up goes on
}

std::unique_ptr<TOption> TDB::DefaultOption(int ACode)
{
    const TI18nCode code = TI18nCodeHelper::Create(ACode);
    auto o = std::make_unique<TOption>();
    o->SetID(0);
    o->SetPasswordUse(0);
    o->SetGlucoseUnit(TGlucoseUnitHelper::CreateFromI18nCode(code));
    o->SetGlucoseCntPerPeriod(7);
    o->SetHypo(70);
    o->SetHyper(200);
    o->SetLanguage(ACode);
    o->SetDateFormat(TDateFormatHelper::ToInteger(TDateFormatHelper::CreateFromI18nCode(code)));
    o->SetTimeFormat(TTimeFormatHelper::ToInteger(TTimeFormatHelper::CreateI18nCode(code)));
    o->SetExportKind(0);
    o->SetExportJpegQuality(90);
    return o;
}

void TDB::OptionRangeCheck(TOption& AOption, int ASystemCode)
{
    if (AOption.Language() < 0 || AOption.Language() > 5)
        AOption.SetLanguage(ASystemCode);
    const std::unique_ptr<TOption> defaults = DefaultOption(AOption.Language());
    if (AOption.GlucoseUnit() != TGlucoseUnit::guMgdL && AOption.GlucoseUnit() != TGlucoseUnit::guMmolL)
        AOption.SetGlucoseUnit(defaults->GlucoseUnit());
    // Under a day would give one page per reading; any longer period is one the period dialog stores.
    if (AOption.GlucoseCntPerPeriod() < 1)
        AOption.SetGlucoseCntPerPeriod(defaults->GlucoseCntPerPeriod());
    if (AOption.ExportKind() < 0 || AOption.ExportKind() > 3)   // the report's four outputs
        AOption.SetExportKind(defaults->ExportKind());
}

void TDB::ColumnUpgrade(const QString& APath, const QString& ATable, const QString& ACol, const QString& AType)
{
    if (!TSqlLiteUtil::ColumnExists(APath, ATable, ACol))
        TSqlLiteUtil::ColumnAdd(APath, ATable, ACol, AType, true);
}

void TDB::FormCreate(int ASystemCode)
{
    const int code = ASystemCode >= 0 && ASystemCode <= 5 ? ASystemCode : TI18nCodeHelper::ToInteger(TI18nCode::icEnglish);
    // Whatever fails below, the program holds a complete settings row.
    FOption = DefaultOption(code);
    // Before anything there is read, written or removed: the configuration says where the person's
    // readings go.
    StartCheck();
    LogFileDelete(QDir::currentPath());
    DataFilesProvide();
    const TdormConfig config = TdormConfig::FromJson(ReadText(ConfFile), deRelease);
    TOption::SetKeyText(config.PasswordKeyText);
    // The one database every step works on: the one the sessions open.
    const QString path = AbsolutePath(config.Database);
    try {
        DatabaseCheck(path);
        ColumnsUpgrade(path);
        if (auto stored = Get<TOption>(1, false))
            FOption = std::move(stored);
    } catch (const EDatabaseUnusable&) {
        throw;
    } catch (const Exception& e) {
        throw EDatabaseUnusable(Format("The database \"%s\" cannot be used: %s", {path, e.Message()}));
    }
    if (FOption->ExportJpegQuality() == 0)   // a row stored before that column existed
        FOption->SetExportJpegQuality(90);
    OptionRangeCheck(*FOption, code);

    // The preferences of the service registry take their stored texts (they are not registered
    // where the module is used on its own).
    if (ServiceList && ServiceList->Contains(TGenericClassList::KeyOf<TPreferencePDF>()))
        PreferencePDF()->Update(FOption->PDFSettings());
    if (ServiceList && ServiceList->Contains(TGenericClassList::KeyOf<TPreferenceChart>()))
        PreferenceChart()->Update(FOption->ChartSettings());
}

void TDB::StartCheck(const QStringList& AKept)
{
    QList<TDataFile> files {{ConfFile, TDataFileKind::dfLaidAgain}, {MappingFile, TDataFileKind::dfLaidAgain}};
    for (const QString& name : AKept)
        files << TDataFile {name, TDataFileKind::dfKept};
    QString refusal = DataFolderRefusal(QDir::currentPath(), files);
    if (!refusal.isEmpty())
        throw EDataFolderUnsafe(refusal);
    // Only now is "db.conf" believed on where the readings go.
    const QString conf = QFileInfo::exists(ConfFile) ? ReadText(ConfFile) : ResourceText(ConfFile);
    const QString path = AbsolutePath(TdormConfig::FromJson(conf, deRelease).Database);
    const QFileInfo database(path);
    const bool laid = path == AbsolutePath(DBFile);   // by the start, when it is missing
    if (!database.exists() && !laid)
        DatabaseFileCheck(path);
    QList<TDataFile> databaseFiles;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        databaseFiles << TDataFile {database.fileName() + QLatin1String(suffix), TDataFileKind::dfKept};
    refusal = DataFolderRefusal(database.absolutePath(), databaseFiles);
    if (!refusal.isEmpty())
        throw EDataFolderUnsafe(refusal);
    if (database.exists())
        DatabaseFileCheck(path);
}

void TDB::DatabaseFileCheck(const QString& APath)
{
    auto unusable = [&](const QString& why) {
        return EDatabaseUnusable(Format("The database \"%s\" cannot be used: %s", {APath, why}));
    };
    const QFileInfo file(APath);
    if (!file.exists())
        throw unusable(QStringLiteral("the file does not exist"));
    if (file.size() == 0)
        throw unusable(QStringLiteral("the file is empty"));
    // As SQLite would tell it, but without opening the database: another copy may be using it.
    QFile f(APath);
    static const QByteArray kHeader("SQLite format 3\0", 16);
    if (file.isFile() && f.open(QIODevice::ReadOnly) && f.read(kHeader.size()) != kHeader)
        throw EDatabaseUnusable(Format("Cannot open the database \"%s\": file is not a database", {APath}));
}

void TDB::DatabaseCheck(const QString& APath)
{
    // Before any column is added: a file of another program is left exactly as it is.
    auto unusable = [&](const QString& why) {
        return EDatabaseUnusable(Format("The database \"%s\" cannot be used: %s", {APath, why}));
    };
    DatabaseFileCheck(APath);
    QStringList tables;
    try {
        tables = TSqlLiteUtil::TableNames(APath, false);
    } catch (const ESQLiteException& e) {
        throw EDatabaseUnusable(e.Message());   // names the file and the engine's reason already
    }
    const TdormMapping mapping = TdormMapping::FromJson(ReadText(MappingFile));
    QStringList missing;
    for (const char* entity : {"TUser", "TDevice", "TGlucose", "TOption"}) {
        const QString table = mapping.Of(QString::fromLatin1(entity)).Table;
        if (!tables.contains(table, Qt::CaseInsensitive))
            missing << QLatin1Char('"') + table + QLatin1Char('"');
    }
    if (!missing.isEmpty())
        throw unusable(Format("it is not a database of this program (no table %s)", {missing.join(QStringLiteral(", "))}));
}

void TDB::ColumnsUpgrade(const QString& APath)
{
    ColumnUpgrade(APath, QStringLiteral("users"), QStringLiteral("phonenumber"), QStringLiteral("TEXT"));
    ColumnUpgrade(APath, QStringLiteral("devices"), QStringLiteral("serialNo"), QStringLiteral("TEXT"));
    ColumnUpgrade(APath, QStringLiteral("option"), QStringLiteral("usersSortBy"), QStringLiteral("INTEGER"));
    ColumnUpgrade(APath, QStringLiteral("option"), QStringLiteral("ExportKind"), QStringLiteral("INTEGER"));
    ColumnUpgrade(APath, QStringLiteral("option"), QStringLiteral("ExportJpegQuality"), QStringLiteral("INTEGER"));
    ColumnUpgrade(APath, QStringLiteral("option"), QStringLiteral("HeadSettings"), QStringLiteral("TEXT"));
    ColumnUpgrade(APath, QStringLiteral("option"), QStringLiteral("FootSettings"), QStringLiteral("TEXT"));
    ColumnUpgrade(APath, QStringLiteral("option"), QStringLiteral("PDFSettings"), QStringLiteral("TEXT"));
    ColumnUpgrade(APath, QStringLiteral("option"), QStringLiteral("ChartSettings"), QStringLiteral("TEXT"));
}

std::unique_ptr<TUser> TDB::UserGet(qint64 AID)
{
    const std::shared_ptr<const TSessionSetup> setup = SessionSetup();
    // Taken before the load: a change while loading shows at the next call.
    TDatabaseVersion version;
    const bool versioned = DatabaseVersionOf(setup->Config.Database, version);
    if (versioned && KeptUser && KeptUser->ID == AID && KeptUser->Setup == setup && KeptUser->Version == version)
        return KeptUser->User ? dormCopy(*KeptUser->User) : nullptr;
    std::unique_ptr<TUser> user;
    RunSession(*setup, [&](TSession& s) { user = s.Load<TUser>(AID, false); });
    if (versioned)
        KeptUser = std::make_unique<TKeptUser>(TKeptUser{AID, setup, version, user ? dormCopy(*user) : nullptr});
    return user;
}

void TDB::InSession(const std::function<void(TSession&)>& AWork)
{
    RunSession(*SessionSetup(), AWork);
}

void TDB::Update(TDBModel& AValue)
{
    InSession([&](TSession& s) {
        AValue.SetObjStatus(osDirty);
        s.Persist(AValue);
    });
}

void TDB::Delete(TDBModel& AValue)
{
    InSession([&](TSession& s) {
        AValue.SetObjStatus(osDeleted);
        s.Persist(AValue);
    });
}

void TDB::OptionUpdate()
{
    const qint64 id = FOption->ID();
    try {
        InSession([&](TSession& s) {
            FOption->SetID(1);   // the settings row is always the row with key 1
            FOption->SetObjStatus(osDirty);
            s.Persist(*FOption, TdormMissingRow::mrInsert);
        });
    } catch (...) {
        FOption->SetID(id);
        throw;
    }
}

void TDB::OptionChange(const std::function<void(TOption&)>& AChange)
{
    const TOption before = *FOption;
    try {
        AChange(*FOption);
        OptionUpdate();
    } catch (...) {
        *FOption = before;
        throw;
    }
}

void TDB::UserUpdate(TUser& AUser)
{
    std::vector<TDeviceSyncState> downloads;
    for (auto& d : AUser.Devices())
        if (d->Download())
            downloads.push_back(TDeviceSyncState(*d));
    try {
        InSession([&](TSession& s) {
            // Deleted meanwhile (also by another program): the meters would be the first rows
            // found missing, and the person is what was lost.
            if (AUser.ID() != 0 && !s.Load<TUser>(AUser.ID(), false))
                throw EUserNotStored(AUser);
            for (auto& d : AUser.Devices())
                d->SetObjStatus(osDirty);
            s.PersistCollection(AUser.Devices());
            AUser.SetObjStatus(osDirty);
            s.Persist(AUser);
            // In the same transaction: a person and a meter without their readings never stay.
            for (const TDeviceSyncState& d : downloads) {
                if (d.Device->UserID() <= 0)
                    throw EdormException(QStringLiteral("The meter's readings have no person to be stored for"));
                PacketsStore(s, *d.Device, *d.Device->Download());
            }
        });
    } catch (...) {
        for (const TDeviceSyncState& d : downloads)
            d.Restore();
        throw;
    }
    for (const TDeviceSyncState& d : downloads)
        d.Device->SetDownload(nullptr);
}

void TDB::UserDelete(qint64 AUserID)
{
    // Looked up in the transaction that deletes: a person whose row another program has already
    // removed still takes her meters and readings with her.
    InSession([&](TSession& s) {
        TObjectList<TDevice> devices = s.LoadList<TDevice>(TdormCriteria{QStringLiteral("UserID"), AUserID}, false);
        TObjectList<TGlucose> glucoses = s.LoadList<TGlucose>(TdormCriteria{QStringLiteral("UserID"), AUserID}, false);
        for (auto& d : devices)
            d->SetObjStatus(osDeleted);
        s.PersistCollection(devices);
        for (auto& g : glucoses)
            g->SetObjStatus(osDeleted);
        s.PersistCollection(glucoses);
        if (const std::unique_ptr<TUser> user = s.Load<TUser>(AUserID, false)) {
            user->SetObjStatus(osDeleted);
            s.Persist(*user);
        }
    });
}

bool TDB::UserGlucoseEach(qint64 AUserID, const std::function<void(int, int, const TdormTextCell&)>& AEach,
    const std::function<void(qint64)>& AAtMost)
{
    bool exists = false;
    InSession([&](TSession& s) {
        exists = s.Load<TUser>(AUserID, false) != nullptr;
        if (!exists)
            return;
        const TdormCriteria mine{QStringLiteral("UserID"), AUserID};
        if (AAtMost)
            AAtMost(s.KeySpanWhere<TGlucose>(mine));
        // Only the three columns the lists show: the keys are never read from them.
        s.SelectEach<TGlucose>({QStringLiteral("Value"), QStringLiteral("Event"), QStringLiteral("Date")}, mine,
            [&](const TSQLiteStatement& row) {
                AEach(dorm::IntCell(row, 0), dorm::IntCell(row, 1), TdormTextCell(row, 2));
            });
    });
    return exists;
}

void TDB::UserGlucoseSort(TObjectList<TGlucose>& AList)
{
    const auto earlier = [](const auto& a, const auto& b) { return QString::compare(a->Date(), b->Date(), Qt::CaseSensitive) < 0; };
    // Readings are stored as they were taken, so the rows mostly come in order already.
    if (!std::is_sorted(AList.begin(), AList.end(), earlier))
        std::stable_sort(AList.begin(), AList.end(), earlier);
}

bool TDB::DeviceExists(const QString& AIDCode, std::unique_ptr<TDevice>& ADevice)
{
    ADevice.reset();
    InSession([&](TSession& s) { ADevice = s.LoadOne<TDevice>(TdormCriteria{QStringLiteral("DeviceIDCode"), AIDCode}, false); });
    return ADevice != nullptr;
}

bool TDB::DeviceUserExists(TDevice* ADevice)
{
    if (!ADevice)
        return false;
    bool exists = false;
    // One transaction: the meter goes only when the lookup itself succeeded and found no row.
    InSession([&](TSession& s) {
        exists = s.Load<TUser>(ADevice->UserID(), false) != nullptr;
        if (!exists) {
            ADevice->SetObjStatus(osDeleted);
            s.Persist(*ADevice);
        }
    });
    return exists;
}

bool TDB::PacketMatchesLastValue(const TStringList& APacket, const TLastValue& AValue)
{
    // The last-values text holds three value digits: a higher reading is stored there as 999.
    const int value = std::min(APacket.GetI(QStringLiteral("Value")), 999);
    return AValue.SameDateTime(APacket.GetD(QStringLiteral("Date"))) && value == AValue.Value
           && APacket.GetI(QStringLiteral("Event")) == AValue.Event;
}

int TDB::LastestIdxFromGlucosePacket(const TDevice* ADevice, const IMeasurementList& APackets)
{
    const int count = APackets.Count();
    if (count == 0 || !ADevice)
        return 0;
    const int n = ADevice->LastValueCount();
    if (n == 0)
        return 0;
    const TLastValue first = ADevice->LastValue(0);
    for (int i = count - 1; i >= 0; --i) {
        if (!first.SameDateTime(APackets.Datas(i).GetD(QStringLiteral("Date"))))
            continue;
        bool matched = true;
        for (int k = 0; k < n && matched; ++k)
            if (i + k < count)   // past the last row counts as matching
                matched = PacketMatchesLastValue(APackets.Datas(i + k), ADevice->LastValue(k));
        if (matched)
            return i + n;
    }
    return 0;
}

bool TDB::DevicePacketSync(TDevice& ADevice, const IMeasurementList& APackets)
{
    if (ADevice.UserID() <= 0)
        return false;
    const TDeviceSyncState kept(ADevice);
    try {
        InSession([&](TSession& s) { PacketsStore(s, ADevice, APackets); });
    } catch (...) {
        kept.Restore();
        throw;
    }
    return true;
}

void TDB::PacketsStore(TSession& ASession, TDevice& ADevice, const IMeasurementList& APackets)
{
    TObjectList<TGlucose> fresh;
    for (int i = LastestIdxFromGlucosePacket(&ADevice, APackets); i < APackets.Count(); ++i) {
        fresh.push_back(std::make_unique<TGlucose>(ADevice, APackets.Datas(i)));
        fresh.back()->SetObjStatus(osDirty);
    }
    ASession.PersistCollection(fresh);
    ADevice.SetLastValues(APackets.LastValues());
    ADevice.SetSyncDate(DateTimeToText(Now()));
    ADevice.SetObjStatus(osDirty);
    ASession.Persist(ADevice);
}

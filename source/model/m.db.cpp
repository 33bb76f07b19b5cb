/*
 * Describes how meters, readings, users and the settings row map to stored columns, and builds
 * meters and readings from decoded meter data. Each class's StaticClassInfo builds its table once:
 * property names with getter and setter pairs, plus TUser's two has-many relations. The mapping
 * layer uses that table's Create function and pairs to read and write rows. TOption enciphers the
 * lockout password under a process-wide key text that SetKeyText can replace.
 */
#include "model/m.db.h"

#include "device/mDevice.InfoKeys.h"
#include "framework/mHash.h"

using dorm::IntProperty;
using dorm::StrProperty;

namespace {

// The built-in key text of the stored password; stored passwords of earlier installations depend on it.
const char* const DefaultKeyText = "Vt7#qLm2@Rx9!";

QString& KeyTextSetting()
{
    // This function-local static is built on the first call and shared by every TOption. A change
    // made by SetKeyText therefore applies to every later GetPassword and SetPassword call.
    static QString value = QString::fromLatin1(DefaultKeyText);
    return value;
}

template <class T> void AddModelProperties(TdormClassInfo& info)
{
    // Every property list starts with ID. AddUserHasProperties then appends UserID, so the order
    // is ID, UserID, then the class's own fields.
    info.Properties.push_back(IntProperty<T>("ID", &T::ID, &T::SetID));
}

template <class T> void AddUserHasProperties(TdormClassInfo& info)
{
    AddModelProperties<T>(info);
    info.Properties.push_back(IntProperty<T>("UserID", &T::UserID, &T::SetUserID));
}

} // namespace

TDevice::TDevice(const TStringList& ADeviceInfo, qint64 AUserID)
{
    FUserID = AUserID;
    FType = InfoOf(ADeviceInfo, ikType);
    FModel = InfoOf(ADeviceInfo, ikModel);
    // The ID code is two info values joined with no separator; for example, "AB" and "12" give
    // "AB12".
    FDeviceIDCode = InfoOf(ADeviceInfo, ikID) + InfoOf(ADeviceInfo, ikIDCode);
}

const TdormClassInfo& TDevice::StaticClassInfo()
{
    // The lambda runs once, on first use, so every instance's ClassInfo returns this same table.
    static const TdormClassInfo info = [] {
        TdormClassInfo i;
        i.Name = QStringLiteral("TDevice");
        i.Create = [] { return std::make_unique<TDevice>(); };
        AddUserHasProperties<TDevice>(i);
        // The stored name "Kind" reads and writes FType through Kind and SetKind.
        i.Properties.push_back(IntProperty<TDevice>("Kind", &TDevice::Kind, &TDevice::SetKind));
        i.Properties.push_back(IntProperty<TDevice>("Model", &TDevice::Model, &TDevice::SetModel));
        i.Properties.push_back(StrProperty<TDevice>("DeviceIDCode", &TDevice::DeviceIDCode, &TDevice::SetDeviceIDCode));
        i.Properties.push_back(StrProperty<TDevice>("LastValues", &TDevice::LastValues, &TDevice::SetLastValues));
        i.Properties.push_back(StrProperty<TDevice>("SyncDate", &TDevice::SyncDate, &TDevice::SetSyncDate));
        i.Properties.push_back(StrProperty<TDevice>("SerialNo", &TDevice::SerialNo, &TDevice::SetSerialNo));
        return i;
    }();
    return info;
}

void TDevice::Assign(const TDevice& Source)
{
    FType = Source.FType;
    FModel = Source.FModel;
    FDeviceIDCode = Source.FDeviceIDCode;
    FSyncDate = Source.FSyncDate;
}

int TDevice::LastValueCount() const
{
    // The item count is the number of commas plus one. "5,7,9" gives 3, "," gives 2 empty items,
    // and an empty text gives 0.
    return FLastValues.isEmpty() ? 0 : static_cast<int>(FLastValues.count(QLatin1Char(',')) + 1);
}

TLastValue TDevice::LastValue(int AIndex) const
{
    // section returns the comma item at AIndex, counting from 0. An index past the end yields an
    // empty text, which is handed to TLastValue::Create as it is.
    return TLastValue::Create(FLastValues.section(QLatin1Char(','), AIndex, AIndex));
}

TDateTime TDevice::SyncDateTime() const { return DateTextToDateTime(FSyncDate); }

TGlucose::TGlucose(qint64 ADeviceID, const TStringList& APackets)
{
    // No owner and no user key are set here; the user key keeps its default.
    FDeviceID = ADeviceID;
    AssignRow(APackets);
}

TGlucose::TGlucose(TUser* AOwner, qint64 ADeviceID, const TStringList& APackets)
{
    // Unlike the first constructor, this one records the owner before the row is read.
    SetOwner(AOwner);
    FDeviceID = ADeviceID;
    AssignRow(APackets);
}

TGlucose::TGlucose(const TDevice& ADevice, const TStringList& APackets)
{
    // Both keys are copied now, so the device should already have its stored ID. A key given to
    // the device later does not reach this reading.
    FUserID = ADevice.UserID();
    FDeviceID = ADevice.ID();
    AssignRow(APackets);
}

void TGlucose::AssignRow(const TStringList& APackets)
{
    // Value and Event are read as integers. Date stays text and is parsed only when DateTime is
    // called.
    FValue = APackets.GetI(QStringLiteral("Value"));
    FEvent = APackets.GetI(QStringLiteral("Event"));
    FDate = APackets.GetS(QStringLiteral("Date"));
}

const TdormClassInfo& TGlucose::StaticClassInfo()
{
    static const TdormClassInfo info = [] {
        TdormClassInfo i;
        i.Name = QStringLiteral("TGlucose");
        i.Create = [] { return std::make_unique<TGlucose>(); };
        AddUserHasProperties<TGlucose>(i);
        i.Properties.push_back(IntProperty<TGlucose>("DeviceID", &TGlucose::DeviceID, &TGlucose::SetDeviceID));
        i.Properties.push_back(IntProperty<TGlucose>("Value", &TGlucose::Value, &TGlucose::SetValue));
        i.Properties.push_back(IntProperty<TGlucose>("Event", &TGlucose::Event, &TGlucose::SetEvent));
        i.Properties.push_back(StrProperty<TGlucose>("Date", &TGlucose::Date, &TGlucose::SetDate));
        return i;
    }();
    return info;
}

TDateTime TGlucose::DateTime() const { return DateTextToDateTime(FDate); }

TUser::~TUser()
{
    // Releases the devices and readings here, before the remaining fields are destroyed.
    FDevices.clear();
    FGlucoses.clear();
}

const TdormClassInfo& TUser::StaticClassInfo()
{
    static const TdormClassInfo info = [] {
        TdormClassInfo i;
        i.Name = QStringLiteral("TUser");
        i.Create = [] { return std::make_unique<TUser>(); };
        AddModelProperties<TUser>(i);
        i.Properties.push_back(StrProperty<TUser>("FirstName", &TUser::FirstName, &TUser::SetFirstName));
        i.Properties.push_back(StrProperty<TUser>("LastName", &TUser::LastName, &TUser::SetLastName));
        i.Properties.push_back(StrProperty<TUser>("Email", &TUser::Email, &TUser::SetEmail));
        i.Properties.push_back(StrProperty<TUser>("Phonenumber", &TUser::Phonenumber, &TUser::SetPhonenumber));
        i.Properties.push_back(IntProperty<TUser>("Gender", &TUser::Gender, &TUser::SetGender));
        i.Properties.push_back(StrProperty<TUser>("Birthdate", &TUser::Birthdate, &TUser::SetBirthdate));
        i.Properties.push_back(StrProperty<TUser>("Height", &TUser::Height, &TUser::SetHeight));
        i.Properties.push_back(IntProperty<TUser>("HeightUnit", &TUser::HeightUnit, &TUser::SetHeightUnit));
        i.Properties.push_back(StrProperty<TUser>("Weight", &TUser::Weight, &TUser::SetWeight));
        i.Properties.push_back(IntProperty<TUser>("WeightUnit", &TUser::WeightUnit, &TUser::SetWeightUnit));
        i.Properties.push_back(StrProperty<TUser>("DiabeticSince", &TUser::DiabeticSince, &TUser::SetDiabeticSince));
        i.Properties.push_back(IntProperty<TUser>("DiabetesType", &TUser::DiabetesType, &TUser::SetDiabetesType));
        i.Properties.push_back(IntProperty<TUser>("Hypo", &TUser::Hypo, &TUser::SetHypo));
        i.Properties.push_back(IntProperty<TUser>("Hyper", &TUser::Hyper, &TUser::SetHyper));
        // Taking the address of an overloaded member needs a target type. These typed pointers
        // pick the non-const Devices and Glucoses, through which the relations reach the lists.
        TObjectList<TDevice>& (TUser::*devices)() = &TUser::Devices;
        TObjectList<TGlucose>& (TUser::*glucoses)() = &TUser::Glucoses;
        i.Relations.push_back(dorm::HasMany<TUser, TDevice>("Devices", devices));
        i.Relations.push_back(dorm::HasMany<TUser, TGlucose>("Glucoses", glucoses));
        return i;
    }();
    return info;
}

bool TUser::LastSyncDate(TDateTime& ADate) const
{
    const TDateTime start = -657434.0;   // 0001-01-01
    // Starts below any real sync date, so the first device with a date always replaces it.
    ADate = start;
    // Devices with an empty SyncDate are skipped, so their text is never parsed; the latest parsed
    // date wins.
    for (const auto& d : FDevices)
        if (!d->SyncDate().isEmpty() && d->SyncDateTime() > ADate)
            ADate = d->SyncDateTime();
    // True only when some device's date is later than the start value.
    return ADate > start;
}

const TdormClassInfo& TOption::StaticClassInfo()
{
    static const TdormClassInfo info = [] {
        TdormClassInfo i;
        i.Name = QStringLiteral("TOption");
        i.Create = [] { return std::make_unique<TOption>(); };
        AddModelProperties<TOption>(i);
        i.Properties.push_back(StrProperty<TOption>("Addr", &TOption::Addr, &TOption::SetAddr));
        // The Password column is read and written through the enciphered text, so loading and
        // saving never run the cipher.
        i.Properties.push_back(StrProperty<TOption>("Password", &TOption::Password, &TOption::SetStoredPassword));
        i.Properties.push_back(IntProperty<TOption>("PasswordUse", &TOption::PasswordUse, &TOption::SetPasswordUse));
        i.Properties.push_back(
            IntProperty<TOption>("GlucoseUnit", &TOption::StoredGlucoseUnit, &TOption::SetStoredGlucoseUnit));
        i.Properties.push_back(IntProperty<TOption>("GlucoseCntPerPeriod", &TOption::GlucoseCntPerPeriod, &TOption::SetGlucoseCntPerPeriod));
        i.Properties.push_back(IntProperty<TOption>("Hypo", &TOption::Hypo, &TOption::SetHypo));
        i.Properties.push_back(IntProperty<TOption>("Hyper", &TOption::Hyper, &TOption::SetHyper));
        i.Properties.push_back(StrProperty<TOption>("HypoColor", &TOption::HypoColor, &TOption::SetHypoColor));
        i.Properties.push_back(StrProperty<TOption>("HyperColor", &TOption::HyperColor, &TOption::SetHyperColor));
        i.Properties.push_back(StrProperty<TOption>("PrinterName", &TOption::PrinterName, &TOption::SetPrinterName));
        i.Properties.push_back(IntProperty<TOption>("Language", &TOption::Language, &TOption::SetLanguage));
        i.Properties.push_back(IntProperty<TOption>("DateFormat", &TOption::DateFormat, &TOption::SetDateFormat));
        i.Properties.push_back(IntProperty<TOption>("TimeFormat", &TOption::TimeFormat, &TOption::SetTimeFormat));
        i.Properties.push_back(IntProperty<TOption>("UsersSortBy", &TOption::UsersSortBy, &TOption::SetUsersSortBy));
        i.Properties.push_back(IntProperty<TOption>("ExportKind", &TOption::ExportKind, &TOption::SetExportKind));
        // The stored name is "ExportKind", while the field behind it is FExportKindIdx.
        i.Properties.push_back(IntProperty<TOption>("ExportJpegQuality", &TOption::ExportJpegQuality, &TOption::SetExportJpegQuality));
        i.Properties.push_back(StrProperty<TOption>("HeadSettings", &TOption::HeadSettings, &TOption::SetHeadSettings));
        i.Properties.push_back(StrProperty<TOption>("FootSettings", &TOption::FootSettings, &TOption::SetFootSettings));
        i.Properties.push_back(StrProperty<TOption>("PDFSettings", &TOption::PDFSettings, &TOption::SetPDFSettings));
        i.Properties.push_back(StrProperty<TOption>("ChartSettings", &TOption::ChartSettings, &TOption::SetChartSettings));
        return i;
    }();
    return info;
}

QString TOption::KeyText() { return KeyTextSetting(); }

void TOption::SetKeyText(const QString& AValue)
{
    // An empty text puts back the built-in key text rather than storing an empty key.
    KeyTextSetting() = AValue.isEmpty() ? QString::fromLatin1(DefaultKeyText) : AValue;
}

// Both calls use the key text in force at the moment of the call. A password enciphered under
// another key text does not read back the same.
QString TOption::GetPassword() const { return TSHA256::Decrypt(KeyText(), FPassword); }
void TOption::SetPassword(const QString& Value) { FPassword = TSHA256::Encrypt(KeyText(), Value); }

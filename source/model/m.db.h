/*
 * Declares the stored model classes: meters, readings, the people who own them, and the one
 * settings row. Each class exposes its columns as getter and setter pairs, which its
 * StaticClassInfo lists; ClassInfo returns that shared table so the mapping layer can reach it
 * from any model object. A TUser keeps its devices and readings in two lists that the mapping
 * layer fills through the "Devices" and "Glucoses" relations. TDevice also carries a download that
 * is not stored yet. TOption keeps the password enciphered and gives clear-text access through the
 * key text.
 */
#pragma once

#include "model/m.DB.Common.h"
#include "model/m.Measurements.Glucose.Common.h"
#include "platform/StringList.h"
#include "platform/dorm.Object.h"

#include <QString>

#include <memory>

// Only a shared pointer to this type is held, so a declaration is enough here.
class IMeasurementList;

// A meter known to the program, linked to one user.
class TDevice : public TUserHasModel
{
public:
    // Used by the class info's Create when rows are loaded.
    TDevice() = default;
    // From a link's device information: ikType, ikModel, and ikID followed by ikIDCode.
    TDevice(const TStringList& ADeviceInfo, qint64 AUserID);

    static const TdormClassInfo& StaticClassInfo();
    // Every instance returns the one static table for its class.
    const TdormClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    // Copies kind, model, ID code and synchronisation date; keeps key, user, last values, serial number.
    void Assign(const TDevice& Source);
    // The number of comma items in LastValues, or 0 when it is empty. Valid LastValue indexes run
    // from 0 to this count minus one.
    int LastValueCount() const;
    TLastValue LastValue(int AIndex) const;   // raises for a malformed item
    // Parsed from the SyncDate text on each call.
    TDateTime SyncDateTime() const;

    // Kind and SetKind work on FType; there is no separate kind field.
    int Kind() const { return FType; }
    void SetKind(int AValue) { FType = AValue; }
    int Model() const { return FModel; }
    void SetModel(int AValue) { FModel = AValue; }
    const QString& DeviceIDCode() const { return FDeviceIDCode; }
    void SetDeviceIDCode(const QString& AValue) { FDeviceIDCode = AValue; }
    const QString& LastValues() const { return FLastValues; }
    void SetLastValues(const QString& AValue) { FLastValues = AValue; }
    const QString& SyncDate() const { return FSyncDate; }
    void SetSyncDate(const QString& AValue) { FSyncDate = AValue; }
    const QString& SerialNo() const { return FSerialNo; }
    void SetSerialNo(const QString& AValue) { FSerialNo = AValue; }

    // The readings of a download not stored yet: TDB::UserUpdate stores them with the person and
    // this meter in one transaction. Not a column.
    const std::shared_ptr<const IMeasurementList>& Download() const { return FDownload; }
    // Takes the pointer by move. The measurement list is held as const, so it is never changed
    // through this object.
    void SetDownload(std::shared_ptr<const IMeasurementList> AValue) { FDownload = std::move(AValue); }

private:
    QString FDeviceIDCode;
    int FModel = 0;
    // Comma-separated items; each item is read by TLastValue::Create.
    QString FLastValues;
    int FType = 0;
    // Date text parsed by SyncDateTime. Empty means the device has no sync, and LastSyncDate skips
    // it.
    QString FSyncDate;
    QString FSerialNo;
    // Not among the class info properties, so it is never read from or written to a row.
    std::shared_ptr<const IMeasurementList> FDownload;
};

// One stored reading.
class TGlucose : public TUserHasModel
{
public:
    TGlucose() = default;
    // From one decoded row ("Date", "Value", "Event").
    TGlucose(qint64 ADeviceID, const TStringList& APackets);
    // Like the first constructor, but also records AOwner through SetOwner before the row is read.
    TGlucose(TUser* AOwner, qint64 ADeviceID, const TStringList& APackets);
    // A download's reading: user and device keys from the device.
    TGlucose(const TDevice& ADevice, const TStringList& APackets);

    static const TdormClassInfo& StaticClassInfo();
    const TdormClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    // Parsed from the Date text on each call.
    TDateTime DateTime() const;

    qint64 DeviceID() const { return FDeviceID; }
    void SetDeviceID(qint64 AValue) { FDeviceID = AValue; }
    int Value() const { return FValue; }
    void SetValue(int AValue) { FValue = AValue; }
    // The reading's flag byte, as stored in the "Event" column.
    int Event() const { return FEvent; }
    void SetEvent(int AValue) { FEvent = AValue; }
    const QString& Date() const { return FDate; }
    void SetDate(const QString& AValue) { FDate = AValue; }

private:
    // Shared by all three row constructors. It fills value, event and date only, and leaves the
    // keys to the caller.
    void AssignRow(const TStringList& APackets);
    QString FDate;
    int FValue = 0;
    int FEvent = 0;
    // Key of the device that gave the reading.
    qint64 FDeviceID = 0;
};

// A person whose readings the program keeps; owns its devices and readings.
class TUser : public TDBModel
{
public:
    TUser() = default;
    // Clears both owned lists before the other fields go.
    ~TUser() override;

    static const TdormClassInfo& StaticClassInfo();
    const TdormClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    // The latest synchronisation of any device; false when no device has one.
    bool LastSyncDate(TDateTime& ADate) const;

    // The non-const accessors are the ones the HasMany relations bind to.
    TObjectList<TDevice>& Devices() { return FDevices; }
    const TObjectList<TDevice>& Devices() const { return FDevices; }
    TObjectList<TGlucose>& Glucoses() { return FGlucoses; }
    const TObjectList<TGlucose>& Glucoses() const { return FGlucoses; }

    const QString& FirstName() const { return FFirstName; }
    void SetFirstName(const QString& AValue) { FFirstName = AValue; }
    const QString& LastName() const { return FLastName; }
    void SetLastName(const QString& AValue) { FLastName = AValue; }
    const QString& Email() const { return FEmail; }
    void SetEmail(const QString& AValue) { FEmail = AValue; }
    const QString& Phonenumber() const { return FPhonenumber; }
    void SetPhonenumber(const QString& AValue) { FPhonenumber = AValue; }
    int Gender() const { return FGender; }
    void SetGender(int AValue) { FGender = AValue; }
    const QString& Birthdate() const { return FBirthdate; }
    void SetBirthdate(const QString& AValue) { FBirthdate = AValue; }
    const QString& Height() const { return FHeight; }
    void SetHeight(const QString& AValue) { FHeight = AValue; }
    int HeightUnit() const { return FHeightUnit; }
    void SetHeightUnit(int AValue) { FHeightUnit = AValue; }
    const QString& Weight() const { return FWeight; }
    void SetWeight(const QString& AValue) { FWeight = AValue; }
    int WeightUnit() const { return FWeightUnit; }
    void SetWeightUnit(int AValue) { FWeightUnit = AValue; }
    const QString& DiabeticSince() const { return FDiabeticSince; }
    void SetDiabeticSince(const QString& AValue) { FDiabeticSince = AValue; }
    int DiabetesType() const { return FDiabetesType; }
    void SetDiabetesType(int AValue) { FDiabetesType = AValue; }
    int Hypo() const { return FHypo; }
    void SetHypo(int AValue) { FHypo = AValue; }
    int Hyper() const { return FHyper; }
    void SetHyper(int AValue) { FHyper = AValue; }

private:
    QString FBirthdate;
    QString FFirstName;
    QString FEmail;
    QString FPhonenumber;
    int FDiabetesType = 0;
    QString FDiabeticSince;
    int FGender = 0;
    int FHypo = 0;
    int FHyper = 0;
    int FWeightUnit = 0;
    QString FWeight;
    int FHeightUnit = 0;
    QString FHeight;
    // Both lists are filled through the relations; LastSyncDate walks FDevices.
    TObjectList<TDevice> FDevices;
    TObjectList<TGlucose> FGlucoses;
    QString FLastName;
};

// The single settings row (key 1).
class TOption : public TDBModel
{
public:
    // Lists the columns of the settings row. Password maps to the enciphered text and GlucoseUnit
    // to the stored ordinal.
    static const TdormClassInfo& StaticClassInfo();
    const TdormClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    // The key text of the stored password; a setting of the store with a built-in default.
    static QString KeyText();
    static void SetKeyText(const QString& AValue);   // empty restores the default

    // The lockout password in clear; stored enciphered under the key text.
    QString GetPassword() const;
    // Enciphers Value under the current key text and keeps only the result.
    void SetPassword(const QString& Value);
    // The stored (enciphered) text, as the database holds it.
    const QString& Password() const { return FPassword; }
    // Takes text that is already enciphered, as the loader does. Use SetPassword for a clear
    // password.
    void SetStoredPassword(const QString& AValue) { FPassword = AValue; }

    const QString& Addr() const { return FAddr; }
    void SetAddr(const QString& AValue) { FAddr = AValue; }
    int PasswordUse() const { return FPasswordUse; }
    void SetPasswordUse(int AValue) { FPasswordUse = AValue; }
    TGlucoseUnit GlucoseUnit() const { return FGlucoseUnit; }
    // Changes only this object; saving the row is left to the caller.
    void SetGlucoseUnit(TGlucoseUnit AValue) { FGlucoseUnit = AValue; }
    // The unit's ordinal, as the database holds it; a stored value outside the two is kept as it is.
    int StoredGlucoseUnit() const { return TGlucoseUnitHelper::ToInteger(FGlucoseUnit); }
    void SetStoredGlucoseUnit(int AValue) { FGlucoseUnit = TGlucoseUnitHelper::Create(AValue); }
    int GlucoseCntPerPeriod() const { return FGlucoseCntPerPeriod; }
    void SetGlucoseCntPerPeriod(int AValue) { FGlucoseCntPerPeriod = AValue; }
    int Hypo() const { return FHypo; }
    void SetHypo(int AValue) { FHypo = AValue; }
    int Hyper() const { return FHyper; }
    void SetHyper(int AValue) { FHyper = AValue; }
    const QString& HypoColor() const { return FHypoColor; }
    void SetHypoColor(const QString& AValue) { FHypoColor = AValue; }
    const QString& HyperColor() const { return FHyperColor; }
    void SetHyperColor(const QString& AValue) { FHyperColor = AValue; }
    const QString& PrinterName() const { return FPrinterName; }
    void SetPrinterName(const QString& AValue) { FPrinterName = AValue; }
    int Language() const { return FLanguage; }
    void SetLanguage(int AValue) { FLanguage = AValue; }
    int DateFormat() const { return FDateFormat; }
    void SetDateFormat(int AValue) { FDateFormat = AValue; }
    int TimeFormat() const { return FTimeFormat; }
    void SetTimeFormat(int AValue) { FTimeFormat = AValue; }
    int UsersSortBy() const { return FUsersSortBy; }
    void SetUsersSortBy(int AValue) { FUsersSortBy = AValue; }
    // The stored name is "ExportKind" and the field is FExportKindIdx.
    int ExportKind() const { return FExportKindIdx; }
    void SetExportKind(int AValue) { FExportKindIdx = AValue; }
    int ExportJpegQuality() const { return FExportJpegQuality; }
    void SetExportJpegQuality(int AValue) { FExportJpegQuality = AValue; }
    const QString& HeadSettings() const { return FHeadSettings; }
    void SetHeadSettings(const QString& AValue) { FHeadSettings = AValue; }
    const QString& FootSettings() const { return FFootSettings; }
    void SetFootSettings(const QString& AValue) { FFootSettings = AValue; }
    // Line text owned by TPreferencePDF, which rewrites the whole text on each change.
    const QString& PDFSettings() const { return FPDFSettings; }
    void SetPDFSettings(const QString& AValue) { FPDFSettings = AValue; }
    // Comma text owned by TPreferenceChart, which rewrites the whole text on each change.
    const QString& ChartSettings() const { return FChartSettings; }
    void SetChartSettings(const QString& AValue) { FChartSettings = AValue; }

private:
    int FLanguage = 0;
    int FTimeFormat = 0;
    int FDateFormat = 0;
    QString FPrinterName;
    int FHypo = 0;
    int FHyper = 0;
    QString FHypoColor;
    QString FHyperColor;
    // mg/dL until a row is loaded or a unit is set.
    TGlucoseUnit FGlucoseUnit = TGlucoseUnit::guMgdL;
    // Enciphered text only; the clear password exists only as GetPassword's result.
    QString FPassword;
    int FGlucoseCntPerPeriod = 0;
    QString FAddr;
    int FPasswordUse = 0;
    int FUsersSortBy = 0;
    int FExportKindIdx = 0;
    int FExportJpegQuality = 0;
    QString FHeadSettings;
    QString FFootSettings;
    QString FPDFSettings;
    QString FChartSettings;
};

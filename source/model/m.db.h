#pragma once

#include "model/m.DB.Common.h"
#include "platform/StringList.h"
#include "platform/dorm.Object.h"

#include <QString>

#include <memory>

class IMeasurementList;

// A meter known to the program, linked to one user.
class TDevice : public TUserHasModel
{
public:
    TDevice() = default;
    // From a link's device information: "Type", "Model", and "ID" followed by "IDCode".
    TDevice(const TStringList& ADeviceInfo, int AUserID);

    static const TdormClassInfo& StaticClassInfo();
    const TdormClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    // Copies kind, model, ID code and synchronisation date; keeps key, user, last values, serial number.
    void Assign(const TDevice& Source);
    int LastValueCount() const;
    TLastValue LastValue(int AIndex) const;   // raises for a malformed item
    TDateTime SyncDateTime() const;

    int Kind() const { return FType; }
    void SetKind(int value) { FType = value; }
    int Model() const { return FModel; }
    void SetModel(int value) { FModel = value; }
    const QString& DeviceIDCode() const { return FDeviceIDCode; }
    void SetDeviceIDCode(const QString& value) { FDeviceIDCode = value; }
    const QString& LastValues() const { return FLastValues; }
    void SetLastValues(const QString& value) { FLastValues = value; }
    const QString& SyncDate() const { return FSyncDate; }
    void SetSyncDate(const QString& value) { FSyncDate = value; }
    const QString& SerialNo() const { return FSerialNo; }
    void SetSerialNo(const QString& value) { FSerialNo = value; }

    // The readings of a download not stored yet: TDB::UserUpdate stores them with the person and
    // this meter in one transaction. Not a column.
    const std::shared_ptr<const IMeasurementList>& Download() const { return FDownload; }
    void SetDownload(std::shared_ptr<const IMeasurementList> value) { FDownload = std::move(value); }

private:
    QString FDeviceIDCode;
    int FModel = 0;
    QString FLastValues;
    int FType = 0;
    QString FSyncDate;
    QString FSerialNo;
    std::shared_ptr<const IMeasurementList> FDownload;
};

// One stored reading.
class TGlucose : public TUserHasModel
{
public:
    TGlucose() = default;
    // From one decoded row ("Date", "Value", "Event").
    TGlucose(int ADeviceID, const TStringList& APackets);
    TGlucose(TUser* AOwner, int ADeviceID, const TStringList& APackets);
    // A download's reading: user and device keys from the device.
    TGlucose(const TDevice& ADevice, const TStringList& APackets);

    static const TdormClassInfo& StaticClassInfo();
    const TdormClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    TDateTime DateTime() const;

    int DeviceID() const { return FDeviceID; }
    void SetDeviceID(int value) { FDeviceID = value; }
    int Value() const { return FValue; }
    void SetValue(int value) { FValue = value; }
    int Event() const { return FEvent; }
    void SetEvent(int value) { FEvent = value; }
    const QString& Date() const { return FDate; }
    void SetDate(const QString& value) { FDate = value; }

private:
    void AssignRow(const TStringList& APackets);
    QString FDate;
    int FValue = 0;
    int FEvent = 0;
    int FDeviceID = 0;
};

// A person whose readings the program keeps; owns its devices and readings.
class TUser : public TDBModel
{
public:
    TUser() = default;
    ~TUser() override;

    static const TdormClassInfo& StaticClassInfo();
    const TdormClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    // The latest synchronisation of any device; false when no device has one.
    bool LastSyncDate(TDateTime& ADate) const;

    TObjectList<TDevice>& Devices() { return FDevices; }
    const TObjectList<TDevice>& Devices() const { return FDevices; }
    TObjectList<TGlucose>& Glucoses() { return FGlucoses; }
    const TObjectList<TGlucose>& Glucoses() const { return FGlucoses; }

    const QString& FirstName() const { return FFirstName; }
    void SetFirstName(const QString& value) { FFirstName = value; }
    const QString& LastName() const { return FLastName; }
    void SetLastName(const QString& value) { FLastName = value; }
    const QString& Email() const { return FEmail; }
    void SetEmail(const QString& value) { FEmail = value; }
    const QString& Phonenumber() const { return FPhonenumber; }
    void SetPhonenumber(const QString& value) { FPhonenumber = value; }
    int Gender() const { return FGender; }
    void SetGender(int value) { FGender = value; }
    const QString& Birthdate() const { return FBirthdate; }
    void SetBirthdate(const QString& value) { FBirthdate = value; }
    const QString& Height() const { return FHeight; }
    void SetHeight(const QString& value) { FHeight = value; }
    int HeightUnit() const { return FHeightUnit; }
    void SetHeightUnit(int value) { FHeightUnit = value; }
    const QString& Weight() const { return FWeight; }
    void SetWeight(const QString& value) { FWeight = value; }
    int WeightUnit() const { return FWeightUnit; }
    void SetWeightUnit(int value) { FWeightUnit = value; }
    const QString& DiabeticSince() const { return FDiabeticSince; }
    void SetDiabeticSince(const QString& value) { FDiabeticSince = value; }
    int DiabetesType() const { return FDiabetesType; }
    void SetDiabetesType(int value) { FDiabetesType = value; }
    int Hypo() const { return FHypo; }
    void SetHypo(int value) { FHypo = value; }
    int Hyper() const { return FHyper; }
    void SetHyper(int value) { FHyper = value; }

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
    TObjectList<TDevice> FDevices;
    TObjectList<TGlucose> FGlucoses;
    QString FLastName;
};

// The single settings row (key 1).
class TOption : public TDBModel
{
public:
    static const TdormClassInfo& StaticClassInfo();
    const TdormClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    // The key text of the stored password; a setting of the store with a built-in default.
    static QString KeyText();
    static void SetKeyText(const QString& value);   // empty restores the default

    // The lockout password in clear; stored enciphered under the key text.
    QString GetPassword() const;
    void SetPassword(const QString& Value);
    // The stored (enciphered) text, as the database holds it.
    const QString& Password() const { return FPassword; }
    void SetStoredPassword(const QString& value) { FPassword = value; }

    const QString& Addr() const { return FAddr; }
    void SetAddr(const QString& value) { FAddr = value; }
    int PasswordUse() const { return FPasswordUse; }
    void SetPasswordUse(int value) { FPasswordUse = value; }
    int GlucoseUnit() const { return FGlucoseUnit; }
    void SetGlucoseUnit(int value) { FGlucoseUnit = value; }
    int GlucoseCntPerPeriod() const { return FGlucoseCntPerPeriod; }
    void SetGlucoseCntPerPeriod(int value) { FGlucoseCntPerPeriod = value; }
    int Hypo() const { return FHypo; }
    void SetHypo(int value) { FHypo = value; }
    int Hyper() const { return FHyper; }
    void SetHyper(int value) { FHyper = value; }
    const QString& HypoColor() const { return FHypoColor; }
    void SetHypoColor(const QString& value) { FHypoColor = value; }
    const QString& HyperColor() const { return FHyperColor; }
    void SetHyperColor(const QString& value) { FHyperColor = value; }
    const QString& PrinterName() const { return FPrinterName; }
    void SetPrinterName(const QString& value) { FPrinterName = value; }
    int Language() const { return FLanguage; }
    void SetLanguage(int value) { FLanguage = value; }
    int DateFormat() const { return FDateFormat; }
    void SetDateFormat(int value) { FDateFormat = value; }
    int TimeFormat() const { return FTimeFormat; }
    void SetTimeFormat(int value) { FTimeFormat = value; }
    int UsersSortBy() const { return FUsersSortBy; }
    void SetUsersSortBy(int value) { FUsersSortBy = value; }
    int ExportKind() const { return FExportKindIdx; }
    void SetExportKind(int value) { FExportKindIdx = value; }
    int ExportJpegQuality() const { return FExportJpegQuality; }
    void SetExportJpegQuality(int value) { FExportJpegQuality = value; }
    const QString& HeadSettings() const { return FHeadSettings; }
    void SetHeadSettings(const QString& value) { FHeadSettings = value; }
    const QString& FootSettings() const { return FFootSettings; }
    void SetFootSettings(const QString& value) { FFootSettings = value; }
    const QString& PDFSettings() const { return FPDFSettings; }
    void SetPDFSettings(const QString& value) { FPDFSettings = value; }
    const QString& ChartSettings() const { return FChartSettings; }
    void SetChartSettings(const QString& value) { FChartSettings = value; }

private:
    int FLanguage = 0;
    int FTimeFormat = 0;
    int FDateFormat = 0;
    QString FPrinterName;
    int FHypo = 0;
    int FHyper = 0;
    QString FHypoColor;
    QString FHyperColor;
    int FGlucoseUnit = 0;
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

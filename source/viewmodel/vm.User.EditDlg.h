#pragma once

#include "model/m.db.h"
#include "platform/DateTime.h"
#include "viewmodel/vm.User.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What the edit dialog holds when OK is pressed, as entered.
struct TUserEditValues
{
    QString FirstName;
    QString LastName;
    QString Email;
    QString Phonenumber;
    int Gender = 0;
    std::optional<TDateTime> BirthDate;       // empty: the date is left as it is
    QString Height;
    int HeightUnit = 0;
    QString Weight;
    int WeightUnit = 0;
    int DiabetesType = 0;
    std::optional<TDateTime> DiabeticSince;   // empty: left as it is
    QString Hypo;                              // in the display unit
    QString Hyper;
    std::vector<QString> SerialNos;            // by device, in the user's order
};

// The view model of the user edit dialog, opened through the router by the executors of
// "enUserEditDlgOpen" and "enUserEditHypoHyperDlgOpen" with the user (TUser*) as payload.
//
// The dialog works on a copy of its own: the caller's object may be freed while the dialog is
// open (a download replaces the user shown). Only after a successful save are the stored state
// and the new keys copied back into the caller's object, and only when it still exists.
class TvmUserEditDlg : public TvmUser
{
public:
    TvmUserEditDlg();

    // Set by the view layer: shows the dialog modally, True when it closed with OK; the argument
    // says whether the low target gets the focus.
    std::function<bool(bool)> OnOpen() const { return FOnOpen; }
    void SetOnOpen(std::function<bool(bool)> AValue) { FOnOpen = std::move(AValue); }

    // Takes the payload's user (as a copy) and every stored device.
    void LoadUserAndDeviceList(TUser* ACaller);
    // No stored device has the ID code of the user's device at AIndex.
    bool DeviceIsNew(int AIndex) const;
    bool GlucoseUnitIsInteger() const { return GlucoseUnit() == TGlucoseUnit::guMgdL; }
    static bool HeightUnitIsInteger(int AValue) { return AValue == 0; }
    static bool WeightUnitIsInteger(int AValue) { return AValue == 0; }

    // Checks by parsing, as the save converts: digits only, or digits with one separator of the
    // interface language.
    static bool TextIsWholeNumber(const QString& AText);
    static bool TextIsDecimalNumber(const QString& AText);
    static bool HeightIsValid(const QString& AText, int AUnit);
    static bool WeightIsValid(const QString& AText, int AUnit);
    bool TargetIsValid(const QString& AText) const;

    // Converts every value first; only when all of them convert is the user changed and saved,
    // devices first, then "enUserUpdated" is sent. A value that does not convert raises
    // EConvertError and a failed save raises the store's error: either way the user stays as it
    // was and nothing is sent. A target whose text is the one shown at opening keeps its stored
    // mg/dL value (the display text is rounded).
    void Update(const TUserEditValues& AValues);

private:
    void CopyBack();

    std::function<bool(bool)> FOnOpen;
    TObjectList<TDevice> FDevices;
    TUser* FCaller = nullptr;
    std::weak_ptr<void> FCallerPresence;
    QString FHypoShown;
    QString FHyperShown;
};

// A copy of the user's stored fields and devices (not its readings), keys and statuses included;
// a device's download not stored yet comes with it.
std::unique_ptr<TUser> UserCopy(const TUser& AUser);

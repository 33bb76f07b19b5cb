/*
 * Turns one held TUser into the accessors and display texts that the user views bind to. Every
 * accessor goes through Checked, so none runs without a user. Device accessors also go through
 * DeviceAt, which adds the index check. Targets are kept in mg/dL and converted to or from the
 * display unit on each read or write, while dates are kept as text and parsed on each read.
 * Display texts use the i18n service when it is set and fall back to plain formats when it is not.
 */
#include "viewmodel/vm.User.h"

#include "device/mDevice.Common.h"
#include "device/mSocket.Common.h"
#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.i18n.h"
#include "model/m.DB.Common.h"
#include "model/m.Measurements.Glucose.Common.h"
#include "model/m.i18n.Common.h"
#include "platform/Exception.h"
#include "platform/Format.h"
#include "platform/FormatSettings.h"

#include <cstdint>

namespace {
// The separator for mmol/L texts; '.' when the i18n service is not set, so conversion still works
// without it.
QChar DecimalSeparator() { return i18n ? i18n->DecimalSeparator() : QChar('.'); }
} // namespace

TvmUser::TvmUser() : TvmHasOption(TOptionHook::PreferencesChanged) {}

TvmUser::TvmUser(TNoHook) : TvmHasOption(TOptionHook::None) {}

// Calls OnUserAssigned when one is set and does nothing otherwise; descendants call it after FUser
// changes, also after a reset, so that views re-read or clear.
void TvmUser::OnUserAssignedExcute()
{
    if (FOnUserChange)
        FOnUserChange();
}

// The single gate for every user accessor: it raises instead of handing back a reference through a
// null pointer.
TUser& TvmUser::Checked() const
{
    if (!FUser)
        throw EInvalidOperation(QStringLiteral("No user assigned"));
    return *FUser;
}

// Both bounds are checked, so -1 fails, and so does an index equal to the count: index 2 on a user
// with two devices raises EListError naming 2.
TDevice& TvmUser::DeviceAt(int AIndex) const
{
    const auto& devices = Checked().Devices();
    if (AIndex < 0 || AIndex >= static_cast<int>(devices.size()))
        throw EListError(Format(QStringLiteral("List index out of bounds (%d)"), {AIndex}));
    return *devices[static_cast<size_t>(AIndex)];
}

// The same check as DeviceAt, on the user's readings.
const TGlucose& TvmUser::Glucoses(int AIndex) const
{
    const auto& glucoses = Checked().Glucoses();
    if (AIndex < 0 || AIndex >= static_cast<int>(glucoses.size()))
        throw EListError(Format(QStringLiteral("List index out of bounds (%d)"), {AIndex}));
    return *glucoses[static_cast<size_t>(AIndex)];
}

QString TvmUser::DeviceIDCodes(int AIndex) const { return DeviceAt(AIndex).DeviceIDCode(); }

QString TvmUser::DeviceModelsStr(int AIndex) const
{
    return CategoriesToStr(ModelCategories(static_cast<uint8_t>(DeviceAt(AIndex).Model())));
}

QString TvmUser::DeviceSerialNo(int AIndex) const
{
    const TDevice& device = DeviceAt(AIndex);
    // A device whose stored serial number is empty shows one derived from its ID code; a non-empty
    // stored serial is shown as it is.
    return device.SerialNo().isEmpty() ? SerialNoFromDeviceIDCode(device.DeviceIDCode()) : device.SerialNo();
}

// Changes only the held device; storing it is left to whoever saves the user.
void TvmUser::SetDeviceSerialNo(int AIndex, const QString& AValue) { DeviceAt(AIndex).SetSerialNo(AValue); }

QString TvmUser::DeviceProductName(int AIndex) const
{
    return ProductNameOfModel(static_cast<uint8_t>(DeviceAt(AIndex).Model()));
}

int TvmUser::DevicesCount() const { return static_cast<int>(Checked().Devices().size()); }

QString TvmUser::FirstName() const { return Checked().FirstName(); }
void TvmUser::SetFirstName(const QString& AValue) { Checked().SetFirstName(AValue); }
QString TvmUser::LastName() const { return Checked().LastName(); }
void TvmUser::SetLastName(const QString& AValue) { Checked().SetLastName(AValue); }
QString TvmUser::Email() const { return Checked().Email(); }
void TvmUser::SetEmail(const QString& AValue) { Checked().SetEmail(AValue); }
QString TvmUser::Phonenumber() const { return Checked().Phonenumber(); }
void TvmUser::SetPhonenumber(const QString& AValue) { Checked().SetPhonenumber(AValue); }
int TvmUser::Gender() const { return Checked().Gender(); }
void TvmUser::SetGender(int AValue) { Checked().SetGender(AValue); }
// Dates are stored as text, so reading parses the text and writing formats the value; both
// TDateTime accessors go through that stored text.
TDateTime TvmUser::BirthDate() const { return DateTextToDateTime(Checked().Birthdate()); }
void TvmUser::SetBirthDate(TDateTime AValue) { Checked().SetBirthdate(DateTimeToText(AValue)); }
QString TvmUser::Height() const { return Checked().Height(); }
void TvmUser::SetHeight(const QString& AValue) { Checked().SetHeight(AValue); }
int TvmUser::HeightUnit() const { return Checked().HeightUnit(); }
void TvmUser::SetHeightUnit(int AValue) { Checked().SetHeightUnit(AValue); }
QString TvmUser::Weight() const { return Checked().Weight(); }
void TvmUser::SetWeight(const QString& AValue) { Checked().SetWeight(AValue); }
int TvmUser::WeightUnit() const { return Checked().WeightUnit(); }
void TvmUser::SetWeightUnit(int AValue) { Checked().SetWeightUnit(AValue); }
TDateTime TvmUser::DiabeticSince() const { return DateTextToDateTime(Checked().DiabeticSince()); }
void TvmUser::SetDiabeticSince(TDateTime AValue) { Checked().SetDiabeticSince(DateTimeToText(AValue)); }
int TvmUser::DiabetesType() const { return Checked().DiabetesType(); }
void TvmUser::SetDiabetesType(int AValue) { Checked().SetDiabetesType(AValue); }

QString TvmUser::TargetToStr(int AmgdL) const
{
    // In mmol/L the text is the converted value with the locale's separator; in any other unit it
    // is the plain mg/dL number.
    return GlucoseUnit() == TGlucoseUnit::guMmolL ? TmgdL::ToMmolL(AmgdL, DecimalSeparator()) : TmgdL::Value(AmgdL);
}

int TvmUser::TargetFromStr(const QString& AText) const
{
    // The reverse: mmol/L text is first converted to mg/dL text, then both paths go through
    // TmgdL::Value to get the integer that is stored.
    return TmgdL::Value(GlucoseUnit() == TGlucoseUnit::guMmolL ? TmmolL::ToMgdL(AText) : AText);
}

QString TvmUser::Hypo() const { return TargetToStr(Checked().Hypo()); }
void TvmUser::SetHypo(const QString& AValue)
{
    // The user is checked before the text is parsed, so a missing user raises EInvalidOperation
    // first; a parse that raises never reaches the setter, and the stored target stays.
    TUser& user = Checked();
    user.SetHypo(TargetFromStr(AValue));
}
QString TvmUser::Hyper() const { return TargetToStr(Checked().Hyper()); }
void TvmUser::SetHyper(const QString& AValue)
{
    TUser& user = Checked();
    user.SetHyper(TargetFromStr(AValue));
}

QString TvmUser::FullName() const
{
    const TUser& user = Checked();
    // Without i18n the name is the first and last name joined by one space, even when either is
    // empty.
    return i18n ? i18n->FullName(user.FirstName(), user.LastName()) : user.FirstName() + u' ' + user.LastName();
}

QString TvmUser::GenderStr() const { return i18n ? i18n->GenderStr(Checked().Gender()) : QString(); }

QString TvmUser::StoredDateStr(const QString& AText) const
{
    // An empty stored date gives an empty text rather than a parse of nothing.
    if (AText.isEmpty())
        return QString();
    const TDateTime date = DateTextToDateTime(AText);
    return i18n ? i18n->DateStr(date) : DateTimeToStr(date);
}

QString TvmUser::BirthDateStr() const { return StoredDateStr(Checked().Birthdate()); }
QString TvmUser::DiabeticSinceStr() const { return StoredDateStr(Checked().DiabeticSince()); }

QString TvmUser::UserInfoStr() const
{
    const QString lastUpdate = i18n ? i18n->LastUpdateStr() : QStringLiteral("Last update");
    // Five parts, with " | " between the first four and " - " between the label and the date;
    // empty parts keep their separators.
    return Format(QStringLiteral("%s | %s | %s | %s - %s"),
                  {GenderStr(), BirthDateStr(), DiabetesTypeStr(), lastUpdate, LastUpdateStr()});
}

QString TvmUser::HeightStr() const
{
    return Format(QStringLiteral("%s %s"),
                  {Height(), THeightUnitHelper::ToString(THeightUnitHelper::Create(HeightUnit()))});
}

QString TvmUser::WeightStr() const
{
    return Format(QStringLiteral("%s %s"),
                  {Weight(), TWeightUnitHelper::ToString(TWeightUnitHelper::Create(WeightUnit()))});
}

QString TvmUser::TargetGlucose() const
{
    // The low and high targets, each in the display unit, followed by the unit's own text.
    return Format(QStringLiteral("%s ~ %s %s"), {Hypo(), Hyper(), GlucoseUnitStr()});
}

QString TvmUser::DiabetesTypeStr() const { return i18n ? i18n->DiabetesTypeStr(Checked().DiabetesType()) : QString(); }

QString TvmUser::LastUpdateStr() const
{
    TDateTime last = 0;
    // LastSyncDate fills last only when it reports a date; with none, the text is empty rather
    // than a date of 0.
    if (!Checked().LastSyncDate(last))
        return QString();
    return i18n ? i18n->DateStr(last) : DateTimeToStr(last);
}

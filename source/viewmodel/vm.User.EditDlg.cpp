/*
 * Backs the user edit dialog. Either open event loads every stored device and a private copy of
 * the payload's user, then shows the dialog through OnOpen. The typed height, weight and target
 * texts are checked against the interface's decimal separator. Update converts everything, stores
 * an edited second copy, swaps it in and copies it back into the caller's object only if that
 * object still exists, which a weak presence pointer tracks.
 */
#include "viewmodel/vm.User.EditDlg.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "model/_svc.i18n.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"

#include <QRegularExpression>

namespace {

// Copies every property listed in the source's class info, then the object status, so keys and the
// stored or new state travel with the values.
void CopyProperties(const TdormObject& ASource, TdormObject& ATarget)
{
    for (const TdormPropertyInfo& p : ASource.ClassInfo().Properties)
        p.Set(ATarget, p.Get(ASource));
    ATarget.SetObjStatus(ASource.ObjStatus());
}

// Falls back to the process's format settings when no i18n service exists.
TFormatSettings NumberSettings() { return i18n ? i18n->FmtSettings() : ProcessFormatSettings(); }

} // namespace

std::unique_ptr<TUser> UserCopy(const TUser& AUser)
{
    auto copy = std::make_unique<TUser>();
    CopyProperties(AUser, *copy);
    // Each device becomes a new object; its pending download is carried over by its own setter
    // after the properties.
    for (const auto& device : AUser.Devices()) {
        auto d = std::make_unique<TDevice>();
        CopyProperties(*device, *d);
        d->SetDownload(device->Download());
        copy->Devices().push_back(std::move(d));
    }
    return copy;
}

TvmUserEditDlg::TvmUserEditDlg() : TvmUser(TNoHook{})
{
    const auto open = [this](TUser* ACaller, bool AFocusTarget) {
        LoadUserAndDeviceList(ACaller);
        return FOnOpen ? FOnOpen(AFocusTarget) : false;
    };
    FSubscriptions.On(enUserEditDlgOpen, [open](TUser* ACaller) { return open(ACaller, false); });
    FSubscriptions.On(enUserEditHypoHyperDlgOpen, [open](TUser* ACaller) { return open(ACaller, true); });
}

void TvmUserEditDlg::LoadUserAndDeviceList(TUser* ACaller)
{
    // Everything from a previous opening is cleared before the caller is checked, so a null caller
    // throws with no stale user or caller left behind.
    FDevices.clear();
    FUser.reset();
    FCaller = nullptr;
    FCallerPresence.reset();
    FDevices = TDB::List<TDevice>(false);
    FCaller = ACaller;
    if (!FCaller)
        throw EArgumentNilException(QStringLiteral("No user to edit"));
    // Taken before the copy; CopyBack skips the caller once this has expired.
    FCallerPresence = FCaller->Presence();
    FUser = UserCopy(*FCaller);
    // The target texts as shown are kept so Update can tell an untouched target from a retyped
    // one.
    FHypoShown = Hypo();
    FHyperShown = Hyper();
}

bool TvmUserEditDlg::DeviceIsNew(int AIndex) const
{
    // Compared against all devices stored when the dialog opened; a device not yet stored finds no
    // match.
    const QString code = DeviceIDCodes(AIndex);
    for (const auto& d : FDevices)
        if (d->DeviceIDCode() == code)
            return false;
    return true;
}

bool TvmUserEditDlg::TextIsWholeNumber(const QString& AText)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(AText).hasMatch();
}

bool TvmUserEditDlg::TextIsDecimalNumber(const QString& AText)
{
    const TFormatSettings settings = NumberSettings();
    // Escaped because the separator may be a pattern character such as '.'. With ',' the text
    // "5,6" passes, while "5,6,7" and "," fail, the last for lacking a digit.
    const QString separator = QRegularExpression::escape(QString(settings.DecimalSeparator));
    // What the key filter lets through: digits with at most one separator, and some digit.
    const QRegularExpression pattern(QStringLiteral("^[0-9]*(%1[0-9]*)?$").arg(separator));
    if (!pattern.match(AText).hasMatch() || !AText.contains(QRegularExpression(QStringLiteral("[0-9]"))))
        return false;
    double value = 0;
    return TryStrToFloat(AText, value, settings);
}

bool TvmUserEditDlg::HeightIsValid(const QString& AText, int AUnit)
{
    // Unit 0 takes whole numbers only; any other unit takes a decimal.
    return HeightUnitIsInteger(AUnit) ? TextIsWholeNumber(AText) : TextIsDecimalNumber(AText);
}

bool TvmUserEditDlg::WeightIsValid(const QString& AText, int AUnit)
{
    return WeightUnitIsInteger(AUnit) ? TextIsWholeNumber(AText) : TextIsDecimalNumber(AText);
}

bool TvmUserEditDlg::TargetIsValid(const QString& AText) const
{
    // The format check comes first; a text that passes but still fails conversion in TargetFromStr
    // is refused as well.
    if (GlucoseUnitIsInteger() ? !TextIsWholeNumber(AText) : !TextIsDecimalNumber(AText))
        return false;
    try {
        TargetFromStr(AText);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

void TvmUserEditDlg::Update(const TUserEditValues& AValues)
{
    if (!FUser)
        throw EInvalidOperation(QStringLiteral("No user assigned"));
    // Always throws, so a failed check stops Update before anything is converted or changed.
    const auto refuse = [](const char* AWhat) { throw EConvertError(QString::fromLatin1(AWhat)); };
    if (!HeightIsValid(AValues.Height, AValues.HeightUnit))
        refuse("The height is not a number");
    if (!WeightIsValid(AValues.Weight, AValues.WeightUnit))
        refuse("The weight is not a number");
    // Converted into locals first, so nothing is changed unless everything converts.
    const int hypo = AValues.Hypo == FHypoShown ? FUser->Hypo() : TargetFromStr(AValues.Hypo);
    // If the dialog opened showing "5.6" and the text is still "5.6", the stored mg/dL value is
    // kept rather than converting the rounded text back.
    const int hyper = AValues.Hyper == FHyperShown ? FUser->Hyper() : TargetFromStr(AValues.Hyper);
    // An empty date keeps the stored text.
    const QString birth = AValues.BirthDate ? DateTimeToText(*AValues.BirthDate) : FUser->Birthdate();
    const QString since = AValues.DiabeticSince ? DateTimeToText(*AValues.DiabeticSince) : FUser->DiabeticSince();

    // Edits go to a fresh copy, so FUser stays untouched if the store throws.
    std::unique_ptr<TUser> edited = UserCopy(*FUser);
    edited->SetFirstName(AValues.FirstName);
    edited->SetLastName(AValues.LastName);
    edited->SetEmail(AValues.Email);
    edited->SetPhonenumber(AValues.Phonenumber);
    edited->SetGender(AValues.Gender);
    edited->SetBirthdate(birth);
    edited->SetHeight(AValues.Height);
    edited->SetHeightUnit(AValues.HeightUnit);
    edited->SetWeight(AValues.Weight);
    edited->SetWeightUnit(AValues.WeightUnit);
    edited->SetDiabetesType(AValues.DiabetesType);
    edited->SetDiabeticSince(since);
    edited->SetHypo(hypo);
    edited->SetHyper(hyper);
    // Only as many serial numbers as both lists hold are applied; extra entries on either side are
    // ignored.
    const size_t rows = std::min(AValues.SerialNos.size(), edited->Devices().size());
    for (size_t i = 0; i < rows; ++i)
        edited->Devices()[i]->SetSerialNo(AValues.SerialNos[i]);

    // The store undoes a failed save (keys and statuses included); the copy it worked on is dropped.
    try {
        DB->UserUpdate(*edited);
    } catch (const EUserNotStored&) {
        // Rethrown with FUser, whose name is the one stored before this edit.
        throw EUserNotStored(*FUser);   // by the name it was stored under, not the one just typed
    }
    // Swapped in only after a successful store; the shown texts are then refreshed from the saved
    // targets.
    FUser = std::move(edited);
    FHypoShown = Hypo();
    FHyperShown = Hyper();
    CopyBack();
    MsgRouter->Notify(enUserUpdated, FUser->ID());
}

void TvmUserEditDlg::CopyBack()
{
    // Nothing is copied when there is no caller or it was freed while the dialog was open.
    if (!FCaller || FCallerPresence.expired())
        return;
    CopyProperties(*FUser, *FCaller);
    auto& theirs = FCaller->Devices();
    const auto& ours = FUser->Devices();
    // The caller's devices are the ones the copy was made of, in the same order.
    for (size_t i = 0; i < theirs.size() && i < ours.size(); ++i)
        if (theirs[i]->DeviceIDCode() == ours[i]->DeviceIDCode())
            CopyProperties(*ours[i], *theirs[i]);
}

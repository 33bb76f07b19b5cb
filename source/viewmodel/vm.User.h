#pragma once

#include "framework/mMsgRouter.h"
#include "model/m.db.h"
#include "platform/DateTime.h"
#include "viewmodel/vm.Common.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The view model over one stored user: every field, the texts the views show of them, and the
// user's devices by index. The base of the card, the edit dialog and the readings page; each of
// them decides where its user comes from. The user is owned here.
class TvmUser : public TvmHasOption
{
public:
    // The plain instance of the unit: no user, the preferences hook.
    TvmUser();

    std::function<void()> OnUserAssigned() const { return FOnUserChange; }
    void SetOnUserAssigned(std::function<void()> AValue) { FOnUserChange = std::move(AValue); }

    // Every accessor below but UserAssgiend needs a user; without one they raise EInvalidOperation,
    // and an index outside the lists raises EListError.
    bool UserAssgiend() const { return static_cast<bool>(FUser); }
    const TUser* User() const { return FUser.get(); }

    const TGlucose& Glucoses(int AIndex) const;
    QString DeviceIDCodes(int AIndex) const;
    QString DeviceModelsStr(int AIndex) const;
    QString DeviceSerialNo(int AIndex) const;
    void SetDeviceSerialNo(int AIndex, const QString& AValue);
    QString DeviceProductName(int AIndex) const;
    int DevicesCount() const;

    QString FirstName() const;
    void SetFirstName(const QString& AValue);
    QString LastName() const;
    void SetLastName(const QString& AValue);
    QString Email() const;
    void SetEmail(const QString& AValue);
    QString Phonenumber() const;
    void SetPhonenumber(const QString& AValue);
    int Gender() const;
    void SetGender(int AValue);
    TDateTime BirthDate() const;
    void SetBirthDate(TDateTime AValue);
    QString Height() const;
    void SetHeight(const QString& AValue);
    int HeightUnit() const;
    void SetHeightUnit(int AValue);
    QString Weight() const;
    void SetWeight(const QString& AValue);
    int WeightUnit() const;
    void SetWeightUnit(int AValue);
    TDateTime DiabeticSince() const;
    void SetDiabeticSince(TDateTime AValue);
    int DiabetesType() const;
    void SetDiabetesType(int AValue);
    // The targets in the display unit; writing converts back to mg/dL and raises EConvertError on
    // a text that is not a number of that unit (the user keeps its value then).
    QString Hypo() const;
    void SetHypo(const QString& AValue);
    QString Hyper() const;
    void SetHyper(const QString& AValue);

    QString FullName() const;
    QString GenderStr() const;
    QString BirthDateStr() const;
    QString UserInfoStr() const;
    QString HeightStr() const;
    QString WeightStr() const;
    QString TargetGlucose() const;
    QString DiabeticSinceStr() const;
    QString DiabetesTypeStr() const;
    QString LastUpdateStr() const;

    // The display unit's text of an mg/dL target, and back (raises EConvertError).
    QString TargetToStr(int AmgdL) const;
    int TargetFromStr(const QString& AText) const;

protected:
    // Descendants install their own router handlers and no base hook.
    struct TNoHook {};
    explicit TvmUser(TNoHook);

    void OnUserAssignedExcute();
    void UserDestory() { FUser.reset(); }

    std::unique_ptr<TUser> FUser;

private:
    TUser& Checked() const;
    TDevice& DeviceAt(int AIndex) const;
    QString StoredDateStr(const QString& AText) const;

    std::function<void()> FOnUserChange;
};

#pragma once

#include "framework/mMsgRouter.h"
#include "model/m.Measurements.Glucose.Adapter.h"
#include "model/m.db.h"
#include "platform/DateTime.h"
#include "viewmodel/vm.Common.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Base of the view models that show one set of readings. Every instance keeps its own copy of the
// state and follows the same router messages as its siblings, so none needs a reference to another.
class TvmGlucose : public TvmHasOption
{
public:
    TvmGlucose();

    std::function<void()> OnValueAssigned() const { return FOnValueAssigned; }
    void SetOnValueAssigned(std::function<void()> AValue) { FOnValueAssigned = std::move(AValue); }
    std::function<void()> OnUserUpdated() const { return FOnUserUpdated; }
    void SetOnUserUpdated(std::function<void()> AValue) { FOnUserUpdated = std::move(AValue); }
    std::function<void()> OnPereferencesTargetGlucoseChagned() const { return FOnPereferencesTargetGlucoseChagned; }
    void SetOnPereferencesTargetGlucoseChagned(std::function<void()> AValue) { FOnPereferencesTargetGlucoseChagned = std::move(AValue); }

    // Count and the per-reading accessors are valid only while GlucosesAssigned.
    int Count() const { return GetCount(); }
    int GetCount() const;
    bool GlucosesAssigned() const { return static_cast<bool>(FGlucose); }
    bool GlucosesFromUser() const;
    // The settings' targets, or the shown user's while a stored user's readings are shown.
    QString HypoStr() const;
    QString HyperStr() const;
    float GlucoseMax() const;

    int GetValue(int i) const;
    int GetEvent(int i) const;
    TDateTime GetDateTime(int i) const;
    TDateTime GetDate(int i) const;
    QString GetDateTimeStr(int i) const;
    QString GetDateStr(int i) const;
    QString GetTimeStr(int i) const;
    QString GetEventStr(int i) const;
    QString GetValueStr(int i) const;

    const IGlucoseAdaterPtr& Glucoses() const { return FGlucose; }
    // The person loaded last ("enUserAssigned", "enUserUpdated"), whoever's readings are shown.
    const TUser* User() const { return FUser.get(); }
    // The person whose stored readings are shown; null while a download is shown. Only this
    // person's own update changes what is shown.
    const TUser* ShownUser() const { return GlucosesFromUser() ? FShownUser.get() : nullptr; }
    int HypoMgdL() const { return FHypo; }
    int HyperMgdL() const { return FHyper; }

    QString CvrtValueStr(int AValue) const;
    QString CvrtValue(int AValue) const;
    QString CvrtValue(float AValue) const;
    QString CvrtValueStr(const QString& AValue) const;
    QString CvrtValue(const QString& AValue) const;

protected:
    virtual void BeforeOnValueUpdated() {}
    // A new reading set is about to be shown (after BeforeOnValueUpdated, before OnValueAssigned).
    virtual void DataAssigned() {}
    void TagetGlucoseAssign(int AHypo, int AHyper);
    // The targets in force for the shown list: the settings' for a download, the shown person's
    // for stored readings (the previous ones stay while no such person is loaded).
    void TargetsInForceAssign();
    void OnValueAssignedExcute();

    IGlucoseAdaterPtr FGlucose;
    std::shared_ptr<TUser> FUser;
    std::shared_ptr<TUser> FShownUser;
    int FHypo = 0;
    int FHyper = 0;

private:
    void UserDestroy() { FUser.reset(); }
    void UserLoad(qint64 AUserID);

    std::function<void()> FOnValueAssigned;
    std::function<void()> FOnUserUpdated;
    std::function<void()> FOnPereferencesTargetGlucoseChagned;
};

void vmGlucoseInitialize();
void vmGlucoseFinalize();

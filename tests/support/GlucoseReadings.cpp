/*
 * Helpers the glucose fixtures share. SetSettings writes the unit, limits and page period into
 * DB's option and stores it. StoreUser saves a user with one TGlucose per reading and returns the
 * user's ID. ShowUser and ShowDownload send router notifications that feed the views, from the
 * database or from a TRows list, and each ends with a timeline draw.
 */
#include "support/GlucoseReadings.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "model/m.Measurements.Glucose.Adapter.h"

namespace {


// A download's decoded rows, as the decoders leave them.
class TRows : public IMeasurementList
{
public:
    // Each reading becomes one row whose Date, Value and Event are text, in the order given.
    explicit TRows(const std::vector<TFixtureReading>& AReadings)
    {
        for (const TFixtureReading& r : AReadings) {
            TStringList row;
            row.SetValues(QStringLiteral("Date"), DateTimeToText(r.Date));
            row.SetValues(QStringLiteral("Value"), QString::number(r.Value));
            row.SetValues(QStringLiteral("Event"), QString::number(r.Event));
            FRows.push_back(row);
        }
    }
    // at() throws std::out_of_range for a bad index. A negative index, cast to size_t, becomes
    // huge and throws as well.
    const TStringList& Datas(int index) const override { return FRows.at(static_cast<size_t>(index)); }
    int Count() const override { return static_cast<int>(FRows.size()); }
    // The rows are fixed at construction, so the progress and conversion hooks and LoadFromBytes
    // do nothing, and LastValues is empty.
    TProcProgress OnProgress() const override { return {}; }
    void SetOnProgress(TProcProgress) override {}
    TProc OnConverted() const override { return {}; }
    void SetOnConverted(TProc) override {}
    void LoadFromBytes(const TBytesList&, int) override {}
    QString LastValues() const override { return QString(); }

private:
    std::vector<TStringList> FRows;
};

} // namespace

namespace GlucoseReadings {

void SetSettings(int AUnit, int AHypo, int AHyper, int APagePeriod)
{
    TOption& o = DB->Option();
    o.SetGlucoseUnit(TGlucoseUnitHelper::Create(AUnit));
    o.SetHypo(AHypo);
    o.SetHyper(AHyper);
    o.SetGlucoseCntPerPeriod(APagePeriod);
    // The option is changed in memory first, then stored in one OptionUpdate call.
    DB->OptionUpdate();
}

qint64 StoreUser(const std::vector<TFixtureReading>& AReadings, int AHypo, int AHyper)
{
    TUser user;
    user.SetFirstName(QStringLiteral("Anna"));
    user.SetHypo(AHypo);
    user.SetHyper(AHyper);
    for (const TFixtureReading& r : AReadings) {
        auto g = std::make_unique<TGlucose>();
        g->SetDate(DateTimeToText(r.Date));
        g->SetValue(r.Value);
        g->SetEvent(r.Event);
        user.Glucoses().push_back(std::move(g));
    }
    // The ID is read only after UserUpdate has stored the user.
    DB->UserUpdate(user);
    return user.ID();
}

void ShowUser(qint64 AUserID)
{
    // The user is assigned before the glucose source is sent, and the draw comes last.
    MsgRouter->Notify(enUserAssigned, AUserID);
    MsgRouter->Notify(enGlucoseFromUser, std::make_shared<TGlucoseDbAdater>(AUserID));
    MsgRouter->Notify(enGlucoseTimeLineDraw);
}

void ShowDownload(const std::vector<TFixtureReading>& AReadings)
{
    // A download goes through TGlucosePacketAdater over the decoded rows, not through the
    // database.
    auto list = std::make_shared<TGlucosePacketAdater>(DownloadRows(AReadings));
    MsgRouter->Notify(enGlucoseFromDevice, list);
    MsgRouter->Notify(enGlucoseTimeLineDraw);
}

IMeasurementListPtr DownloadRows(const std::vector<TFixtureReading>& AReadings)
{
    return std::make_shared<TRows>(AReadings);
}

} // namespace GlucoseReadings

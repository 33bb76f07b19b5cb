/*
 * Runs the glucose views as the program starts them, inside a temporary working folder, and
 * records what they send on the router. The constructor moves into the folder, brings up the
 * services, database, localisation and the four glucose view models, then hangs a recorder on five
 * router keys; the destructor undoes each step in reverse. Tests then seed settings or a user and
 * announce readings either as a stored user's or as a download, in the order the main view model
 * does.
 */
#include "viewmodel/GlucoseBench.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "model/_svc.i18n.h"
#include "model/svc.h"
#include "support/TestDeviceSource.h"

#include <QDir>

namespace {

// A download's decoded rows, as the decoders leave them.
class TRows : public IMeasurementList
{
public:
    // One string list per reading, in input order, with Date, Value and Event kept as text.
    explicit TRows(const std::vector<TReading>& AReadings)
    {
        for (const TReading& r : AReadings) {
            TStringList row;
            row.SetValues(QStringLiteral("Date"), DateTimeToText(r.Date));
            row.SetValues(QStringLiteral("Value"), QString::number(r.Value));
            row.SetValues(QStringLiteral("Event"), QString::number(r.Event));
            FRows.push_back(row);
        }
    }
    // at() throws std::out_of_range for an index outside 0..Count()-1.
    const TStringList& Datas(int index) const override { return FRows.at(static_cast<size_t>(index)); }
    int Count() const override { return static_cast<int>(FRows.size()); }
    // The rows are complete from the constructor, so the progress and conversion hooks and
    // LoadFromBytes do nothing.
    TProcProgress OnProgress() const override { return {}; }
    void SetOnProgress(TProcProgress) override {}
    TProc OnConverted() const override { return {}; }
    void SetOnConverted(TProc) override {}
    void LoadFromBytes(const TBytesList&, int) override {}
    QString LastValues() const override { return QString(); }

private:
    std::vector<TStringList> FRows;
};

// Router keys are C strings here; this turns one into the QString the router takes.
QString Key(const char* AKey) { return QString::fromLatin1(AKey); }

} // namespace

TDateTime March(int ADay, int AHour, int AMinute) { return EncodeDateTime(2024, 3, ADay, AHour, AMinute, 0, 0); }

// FPrevious is read before the folder change so the destructor can return to it; the temporary
// folder is made under the old current path.
TGlucoseBench::TGlucoseBench(int ALanguage) : FPrevious(QDir::currentPath()), FDir(QDir::currentPath() + "/glucose-XXXXXX")
{
    // The database is created after this change, so its file, opened by relative name, lands in
    // the temporary folder.
    QDir::setCurrent(FDir.path());
    ServicesInitialize();
    SvcInitialize(std::make_shared<TTestDeviceSource>());
    FDB = std::make_unique<TDB>(ALanguage);
    Fi18n = std::make_unique<Ti18n>();
    vmGlucoseInitialize();
    vmGlucoseLogbookInitialize();
    vmGlucoseChartInitialize();
    vmGlucoseAnalyserInitialize();
    for (const char* key : {enGlucoseChartPeriodChange, enGlucoseChartIdxChange, enGlucoseLogbookIdxChange, enUserUpdated,
                            enPreferencesTargetGlucoseChanged}) {
        const QString k = Key(key);
        // Each recorder is kept in FRecorders for the bench's lifetime.
        FRecorders.push_back(MakeProc([this, k] {
            Sent << k;
            // Only a period change also records a value: the period the router currently holds.
            if (k == Key(enGlucoseChartPeriodChange))
                Periods.push_back(MsgRouter->Value<TPeriod>());
        }));
        MsgRouter->On(k, FRecorders.back());
    }
}

TGlucoseBench::~TGlucoseBench()
{
    vmGlucoseAnalyserFinalize();
    vmGlucoseChartFinalize();
    vmGlucoseLogbookFinalize();
    vmGlucoseFinalize();
    Fi18n.reset();
    FDB.reset();
    SvcFinalize();
    ServicesFinalize();
    // Restored last, after the database is gone; the temporary folder itself is removed when FDir
    // is destroyed after this body.
    QDir::setCurrent(FPrevious);
}

TvmGlucoseLogbook& TGlucoseBench::Logbook() const { return *VMList->Get<TvmGlucoseLogbook>(); }
TvmGlucoseChart& TGlucoseBench::Chart() const { return *VMList->Get<TvmGlucoseChart>(); }
TvmGlucoseAnalyser& TGlucoseBench::Analyser() const { return *VMList->Get<TvmGlucoseAnalyser>(); }

void TGlucoseBench::SetSettings(int AUnit, int AHypo, int AHyper, int APagePeriod)
{
    TOption& o = DB->Option();
    o.SetGlucoseUnit(AUnit);
    o.SetHypo(AHypo);
    o.SetHyper(AHyper);
    o.SetGlucoseCntPerPeriod(APagePeriod);
    // The setters only change the row in memory; OptionUpdate saves it.
    DB->OptionUpdate();
}

int TGlucoseBench::StoreUser(const std::vector<TReading>& AReadings, int AHypo, int AHyper)
{
    TUser user;
    user.SetFirstName(QStringLiteral("Anna"));
    user.SetHypo(AHypo);
    user.SetHyper(AHyper);
    for (const TReading& r : AReadings) {
        auto g = std::make_unique<TGlucose>();
        g->SetDate(DateTimeToText(r.Date));
        g->SetValue(r.Value);
        g->SetEvent(r.Event);
        user.Glucoses().push_back(std::move(g));
    }
    // UserUpdate stores the user and its readings and gives it the key returned below.
    DB->UserUpdate(user);
    return user.ID();
}

void TGlucoseBench::ShowUser(int AUserID)
{
    // Same order as the main view model: assign the user, hand over an adapter reading from the
    // database, then ask for a redraw.
    MsgRouter->Notify<int>(Key(enUserAssigned), AUserID);
    MsgRouter->Notify<IGlucoseAdaterPtr>(Key(enGlucoseFromUser), std::make_shared<TGlucoseDbAdater>(AUserID));
    MsgRouter->Notify(Key(enGlucoseTimeLineDraw));
}

void TGlucoseBench::ShowDownload(const std::vector<TReading>& AReadings)
{
    // The rows go through the packet adapter, as a meter's decoded download would.
    auto list = std::make_shared<TGlucosePacketAdater>(std::make_shared<TRows>(AReadings));
    MsgRouter->Notify<IGlucoseAdaterPtr>(Key(enGlucoseFromDevice), list);
    MsgRouter->Notify(Key(enGlucoseTimeLineDraw));
}

/*
 * Drives the main controller against a test device source and a scripted meter, and records what
 * it does. The constructor watches the log for errors, wraps the socket's end-of-transaction
 * handler so each end is logged with the controller's next step, subscribes to the keys the
 * controller sends, and finally calls DeviceFind so device changes are served. Helpers seed or
 * break the database, query recorded errors and ends, and pump events until another transaction
 * ends.
 */
#include "MainFixture.h"

#include "framework/mLog.CodeSite.h"
#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"

#include <QFile>

TMainFixture::TMainFixture(TDeviceSocket::TLinkFactory ALinks) : Units(std::move(ALinks))
{
    // Errors are collected only when the log is a code-site sink; otherwise FErrors stays empty.
    if (auto* sink = dynamic_cast<TLogCodeSite*>(Log.get()))
        sink->SetObserver([this](int type, const QString& text) {
            // The observer may run on the reader's worker thread, so FErrors is locked here and in
            // ErrorLogged.
            std::lock_guard lock(FErrorsLock);
            if (type == lmtError)
                FErrors << text;
        });

    // Wrap the controller's end handler to see every end after the controller has handled it.
    auto controllerEnd = Socket().OnEndTrans();
    Socket().SetOnEndTrans([this, controllerEnd](TPacketScenario s, bool ok, const QByteArray& bytes) {
        // The controller handles the end first, so the step recorded below is the one it moved to.
        controllerEnd(s, ok, bytes);
        Ends.emplace_back(s, ok);
        StepsAfterEnds.push_back(Main().Sequence());
    });

    FSubscriptions.On(enUserAssigned, [this](qint64 AUserID) {
        Sent << enUserAssigned.Name();
        AssignedUser = AUserID;
    });
    for (const auto& key : {enGlucoseFromUser, enGlucoseFromDevice})
        FSubscriptions.On(key, [this, key](const IGlucoseAdaterPtr& AShown) {
            Sent << key.Name();
            // Records how many readings the adapter handed to the views holds.
            ShownCount = AShown->GetCount();
        });
    for (const auto& key : {enGlucoseTimeLineDraw, enDeviceWriteIDDlgOpen, enDeviceWriteID, enDeviceWriteDate})
        FSubscriptions.On(key, [this, key] { Sent << key.Name(); });
    // As after an accepted login: from here on device changes are served.
    Main().DeviceFind();
}

TMainFixture::~TMainFixture()
{
    // Cleared so the log no longer calls into this fixture once it is gone.
    if (auto* sink = dynamic_cast<TLogCodeSite*>(Log.get()))
        sink->SetObserver(nullptr);
}

TvmMain& TMainFixture::Main() const { return *VMList->Get<TvmMain>(); }
TDeviceSocket& TMainFixture::Socket() const { return Units.Socket(); }

qint64 TMainFixture::AddUserWithDevice(const QString& deviceIDCode, int model)
{
    TUser user;
    user.SetFirstName(QStringLiteral("Anna"));
    user.SetLastName(QStringLiteral("Virtanen"));
    auto device = std::make_unique<TDevice>();
    device->SetDeviceIDCode(deviceIDCode);
    device->SetModel(model);
    user.Devices().push_back(std::move(device));
    DB->UserUpdate(user);
    return user.ID();
}

void TMainFixture::AddOrphanDevice(const QString& deviceIDCode)
{
    TDevice device;
    device.SetDeviceIDCode(deviceIDCode);
    // User 4242 is given to the device without creating that user.
    device.SetUserID(4242);
    DB->Update(device);
}

int TMainFixture::StoredReadings(qint64 userID) const
{
    return static_cast<int>(TDB::ListByUser<TGlucose>(userID).size());
}

void TMainFixture::BreakDatabase()
{
    QFile file(QStringLiteral("db.s3db"));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // Truncates the database file and fills it with 4096 'x' bytes.
    file.write(QByteArray(4096, 'x'));
}

bool TMainFixture::ErrorLogged(const QString& text) const
{
    std::lock_guard lock(FErrorsLock);
    for (const QString& e : FErrors)
        if (e.contains(text))
            return true;
    return false;
}

THcpSequence TMainFixture::StepAfterEnd(TPacketScenario s) const
{
    // Ends and StepsAfterEnds are appended together, so index i in one matches index i in the
    // other.
    for (size_t i = 0; i < Ends.size(); ++i)
        if (Ends[i].first == s)
            return StepsAfterEnds[i];
    return THcpSequence::hsNone;
}

void TMainFixture::AttachCable()
{
    Devices->AddCable(Meter.SlavePath());
}

bool TMainFixture::WaitForEnd(int timeoutMs)
{
    const size_t ends = Ends.size();
    // Counts ends before waiting, so only an end that arrives after this call satisfies it.
    return ProcessEventsUntil([&] { return Ends.size() > ends; }, timeoutMs);
}

bool TMainFixture::RunCable(int timeoutMs)
{
    // Counted before StartTransaction, so an end raised during the start still counts.
    const size_t ends = Ends.size();
    Meter.StartTransaction();
    return ProcessEventsUntil([&] { return Ends.size() > ends; }, timeoutMs);
}

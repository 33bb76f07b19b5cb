// The controller and ports that cannot be used: a cable or reader port that does not open is told
// once for each plugging-in, with what to do, and a reader that cannot be used leaves the cable in
// charge, its bar and "Time Sync" included.
#include "MainFixture.h"

#include "device/SimReader.h"
#include "device/mSocket.CP210x.h"
#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "support/FixtureSubscriptions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QScopeGuard>
#include <QSerialPort>

namespace {

// A cable whose port never opens, for the reason given.
class TRefusedCable : public TCP210xComportSocket
{
public:
    explicit TRefusedCable(TPortFailure AFailure) : FFailure(std::move(AFailure)) { }
    void Connect(const TStringList*) override
    {
        throw EPortNotOpened(FFailure, QStringLiteral("Unable to open com port"));
    }

private:
    TPortFailure FFailure;
};

void SwitchLanguage(int AOrdinal)
{
    DB->Option().SetLanguage(AOrdinal);
    MsgRouter->Notify(enLanguageChanged);
}

QString CableName(const QString& ANode)
{
    return DeviceFriendlyName(QString::fromLatin1(TTestDeviceSource::CableDescription), ANode);
}

}   // namespace

// What the person is told names the port, says why it does not open and what to do; in every
// language the names and the command stay as the system has them.
TEST(MainPorts, ACablePortThatDoesNotOpenIsToldOncePerPlugWithWhatToDo)
{
    struct TCase
    {
        const char* Name;
        TPortFailureReason Reason;
        const char* Group;
        QStringList Text, Advice;
    };
    const QString node = QStringLiteral("/dev/ttyUSB0");
    const TCase cases[] = {
        {"not in Debian's group", TPortFailureReason::pfrPermission, "dialout", {node, "not allowed"},
            {"group dialout", "sudo usermod -aG dialout \"$USER\"", "log out and log in again"}},
        {"not in Arch's group", TPortFailureReason::pfrPermission, "uucp", {node, "not allowed"},
            {"group uucp", "sudo usermod -aG uucp \"$USER\""}},
        {"no group may", TPortFailureReason::pfrPermission, "", {node, "not allowed"}, {"administrator"}},
        {"held by another program", TPortFailureReason::pfrBusy, "", {node, "busy", "another program", "ModemManager"},
            {"Close that program"}},
        {"another failure", TPortFailureReason::pfrOther, "", {node}, {"Input/output error"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPortFailure failure;
        failure.Kind = dcCP210x;
        failure.Port = node;
        failure.Reason = c.Reason;
        failure.Group = QString::fromLatin1(c.Group);
        failure.Detail = QStringLiteral("Input/output error");
        TMainFixture fixture([failure](TDvcChipset) { return std::make_shared<TRefusedCable>(failure); });
        QStringList told;
        fixture.Main().SetOnFailure([&](const QString& text, const QString& advice) { told << text << advice; });
        QList<bool> bar;
        fixture.Main().SetOnDeviceChange([&] { bar << fixture.Main().CP210xConnected(); });

        fixture.Devices->AddCable(node);
        ASSERT_EQ(told.size(), 2);
        for (const QString& part : c.Text)
            EXPECT_TRUE(told[0].contains(part)) << told[0].toStdString() << " lacks " << part.toStdString();
        for (const QString& part : c.Advice)
            EXPECT_TRUE(told[1].contains(part)) << told[1].toStdString() << " lacks " << part.toStdString();
        EXPECT_FALSE(bar.contains(true)) << "a cable that did not open shows no cable bar";

        // Looked at again while plugged in (the failure goes on to the window's log): not told again.
        EXPECT_THROW(fixture.Main().DeviceFind(), EPortNotOpened);
        EXPECT_EQ(told.size(), 2);
        // Plugged in again: told again.
        ASSERT_TRUE(fixture.Devices->Remove(CableName(node)));
        fixture.Devices->AddCable(node);
        ASSERT_EQ(told.size(), 4);
        EXPECT_EQ(told.mid(2), told.mid(0, 2));

        // The person's own language, for the cable and the reader; the port, the group and the
        // command as they are.
        TPortFailure reader = failure;
        reader.Kind = dcFelica;
        const QStringList english = {TvmMain::PortFailureText(failure), TvmMain::PortFailureAdvice(failure),
                                     TvmMain::PortFailureText(reader), TvmMain::PortFailureAdvice(reader)};
        for (const int language : {0, 2, 3, 4, 5}) {
            SCOPED_TRACE(language);
            SwitchLanguage(language);
            const QStringList texts = {TvmMain::PortFailureText(failure), TvmMain::PortFailureAdvice(failure),
                                       TvmMain::PortFailureText(reader), TvmMain::PortFailureAdvice(reader)};
            const QString command = QStringLiteral("sudo usermod -aG %1 \"$USER\"").arg(failure.Group);
            for (int i = 0; i < texts.size(); ++i) {
                SCOPED_TRACE(english[i].toStdString());
                EXPECT_TRUE(texts[i] == failure.Detail || texts[i] != english[i]) << "not translated";
                const bool text = i % 2 == 0;
                EXPECT_TRUE(!text || texts[i].contains(node));
                EXPECT_TRUE(text || failure.Group.isEmpty() || texts[i].contains(command));
            }
        }
        SwitchLanguage(1);
    }
}

// A port another program holds, for real: told once; once it is free, the cable plugged in again
// downloads.
TEST(MainPorts, ACablePortHeldByAnotherProgramIsToldAndWorksOnceFree)
{
    TMainFixture fixture;
    fixture.Meter.AddGlucose(QDateTime(QDate(2024, 3, 1), QTime(7, 0)), 111, 0x20);
    QStringList told;
    fixture.Main().SetOnFailure([&](const QString& text, const QString& advice) { told << text + " | " + advice; });
    auto holder = std::make_unique<QSerialPort>(fixture.Meter.SlavePath());
    ASSERT_TRUE(holder->open(QIODevice::ReadWrite)) << holder->errorString().toStdString();

    fixture.AttachCable();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(fixture.Meter.SlavePath())) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains("another program")) << told[0].toStdString();
    EXPECT_FALSE(fixture.Main().CP210xConnected());

    holder.reset();
    ASSERT_TRUE(fixture.Devices->Remove(CableName(fixture.Meter.SlavePath())));
    fixture.AttachCable();
    EXPECT_TRUE(fixture.Main().CP210xConnected());
    ASSERT_TRUE(fixture.RunCable());
    EXPECT_EQ(fixture.Sent, QStringList({"enGlucoseFromDevice", "enGlucoseTimeLineDraw"}));
    EXPECT_EQ(told.size(), 1);
}

// The reader's library is there but cannot open its port: told once for each plugging-in of the
// reader, with the library's own words, also while the cable takes over.
TEST(MainPorts, AReaderPortTheLibraryCannotOpenIsToldOncePerPlug)
{
    SimReader sim;
    TMainFixture fixture;
    QStringList told;
    fixture.Main().SetOnFailure([&](const QString& text, const QString& advice) { told << text + " | " + advice; });
    const auto refuse = [&] {
        for (int i = 0; i < 4; ++i)
            sim.Script("DE_InitPort", -3);
    };
    refuse();
    const TDetectedDevice reader = fixture.Devices->AddReader();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("NFC reader")) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(reader.DeviceNode)) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains("Reader error")) << "the library's words: " << told[0].toStdString();

    // The cable arrives and connects; the reader, still plugged in, is tried again but not told again.
    refuse();
    fixture.AttachCable();
    EXPECT_EQ(fixture.Socket().Drv(), dcCP210x);
    EXPECT_EQ(told.size(), 1);

    ASSERT_TRUE(fixture.Devices->Remove(CableName(fixture.Meter.SlavePath())));
    ASSERT_TRUE(fixture.Devices->Remove(reader));
    refuse();
    fixture.Devices->AddReader();
    EXPECT_EQ(told.size(), 2);
}

// No reader library (as on Linux by default) beside a cable: the cable serves, so its bar and
// "Time Sync" show, whichever came first, and the date is written.
TEST(MainPorts, AReaderWithoutItsLibraryLeavesTheCableItsBarAndTimeSync)
{
    TWyvexDll::SetLibraryFile(QDir::current().absoluteFilePath(QStringLiteral("no/libDualCardDll.so")));
    const auto restore = qScopeGuard([] { TWyvexDll::SetLibraryFile(QString()); });
    for (const bool atStart : {true, false}) {
        SCOPED_TRACE(atStart ? "both plugged in at start" : "the reader plugged in, then the cable");
        TMainFixture fixture;
        fixture.Meter.AddGlucose(QDateTime(QDate(2024, 3, 1), QTime(7, 0)), 111, 0x20);
        QList<bool> bar, announced;
        QStringList told;
        fixture.Main().SetOnDeviceChange([&] { bar << fixture.Main().CP210xConnected(); });
        fixture.Main().SetOnFailure([&](const QString& text, const QString&) { told << text; });
        TFixtureSubscriptions change;
        change.On(enDeviceChange, [&](bool ACable) { announced << ACable; });
        if (atStart) {
            fixture.Devices->AddReader(false);
            fixture.Devices->AddCable(fixture.Meter.SlavePath(), false);
            fixture.Socket().FindDevices();
            ASSERT_EQ(fixture.Socket().Drv(), dcFelica) << "the reader is chosen first";
            fixture.Main().DeviceFind();
        } else {
            fixture.Devices->AddReader();
            fixture.AttachCable();
        }
        ASSERT_FALSE(bar.isEmpty());
        EXPECT_TRUE(bar.back()) << "the cable bar shows";
        EXPECT_TRUE(announced.back());
        EXPECT_TRUE(fixture.Main().CP210xConnected());
        EXPECT_TRUE(told.isEmpty()) << "a reader without its library is only logged";

        ASSERT_TRUE(fixture.RunCable());
        EXPECT_EQ(fixture.Sent, QStringList({"enGlucoseFromDevice", "enGlucoseTimeLineDraw"}));
        fixture.Main().OpenDateSyncDlg();
        ASSERT_TRUE(fixture.RunCable());
        EXPECT_EQ(fixture.Ends.back(), std::make_pair(psWriteDate, true));
        EXPECT_FALSE(fixture.Meter.WrittenDate().isEmpty());
    }
}

/*
 * Tests how extra devices are read from text and how the udev device source lists and watches
 * devices. ExtraDevicesFromText splits semicolon-separated entries of class, description and node,
 * and drops the malformed ones. The friendly name adds the node in parentheses when there is one.
 * Both source tests set VELTRANA_EXTRA_DEVICES only around CreateDeviceSource, so the extra list
 * is taken at creation. The second test then deletes a file that stands for a port's node and
 * waits for the removal event.
 */
#include "device/mDeviceList.h"
#include "device/mDeviceList.Udev.h"
#include "support/ScriptedMeter.h"
#include "support/TestWait.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

TEST(ExtraDevices, ParsesTheListedEntries)
{
    struct Case {
        const char* text;
        std::vector<std::tuple<TDeviceClass, QString, QString, QString>> expected; // class, description, node, friendly
    };
    // Spaces around fields are trimmed and empty entries between semicolons are skipped. The class
    // name must match case exactly ("ports" is dropped). A USB entry may have no node, but a Ports
    // entry must have one.
    const Case cases[] = {
        {"", {}},
        {"Ports|Silicon Labs CP210x UART Bridge|/dev/pts/4",
         {{TDeviceClass::dvcPorts, "Silicon Labs CP210x UART Bridge", "/dev/pts/4", "Silicon Labs CP210x UART Bridge (/dev/pts/4)"}}},
        {"USB|Wyvex NFC Reader|", {{TDeviceClass::dvcUSB, "Wyvex NFC Reader", "", "Wyvex NFC Reader"}}},
        {" Ports | A CP210x | /dev/pts/7 ;;USB|Wyvex|;",
         {{TDeviceClass::dvcPorts, "A CP210x", "/dev/pts/7", "A CP210x (/dev/pts/7)"},
          {TDeviceClass::dvcUSB, "Wyvex", "", "Wyvex"}}},
        // unknown class, missing field, Ports without a port, no description
        {"HID|Mouse|/dev/x;Ports|CP210x;Ports|CP210x|;USB||", {}},
        {"ports|CP210x|/dev/pts/1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<TDetectedDevice> got = ExtraDevicesFromText(c.text);
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].Class, std::get<0>(c.expected[i]));
            EXPECT_EQ(got[i].Description, std::get<1>(c.expected[i]));
            EXPECT_EQ(got[i].DeviceNode, std::get<2>(c.expected[i]));
            EXPECT_EQ(got[i].FriendlyName, std::get<3>(c.expected[i]));
        }
    }
}

// Reads the machine's udev data, which in a container may be nothing at all.
TEST(UdevDeviceSource, ListsTheMachinesDevicesThenTheExtraOnes)
{
    TScriptedMeter meter;   // a pseudo-terminal whose node exists
    ASSERT_TRUE(meter.IsOpen());
    // The variable is unset right after creation, yet the extra entry still appears in Present
    // below, so the source keeps what it read at creation.
    qputenv("VELTRANA_EXTRA_DEVICES", ("Ports|Silicon Labs CP210x UART Bridge|" + meter.SlavePath()).toUtf8());
    std::shared_ptr<IDeviceSource> source = CreateDeviceSource();
    qunsetenv("VELTRANA_EXTRA_DEVICES");
    int events = 0;
    source->SetOnArrived([&](const TDetectedDevice&) { ++events; });
    source->SetOnRemoved([&](const TDetectedDevice&) { ++events; });

    // A second round must list the same devices and fire no arrival or removal events; the check
    // after the loop counts them.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const std::vector<TDetectedDevice> devices = source->Present();
        ASSERT_FALSE(devices.empty());
        // Extra entries come after the machine's own devices.
        const TDetectedDevice& extra = devices.back();
        EXPECT_EQ(extra.FriendlyName, "Silicon Labs CP210x UART Bridge (" + meter.SlavePath() + ")");
        bool usbSeen = false;
        for (const TDetectedDevice& d : devices) {
            ASSERT_TRUE(d.Class == TDeviceClass::dvcPorts || d.Class == TDeviceClass::dvcUSB);
            if (&d != &extra) {
                // Among the machine's devices, ports are listed before USB devices; the extra
                // entry is left out of that order check.
                EXPECT_FALSE(usbSeen && d.Class == TDeviceClass::dvcPorts) << "ports come before USB devices";
                usbSeen = usbSeen || d.Class == TDeviceClass::dvcUSB;
            }
            if (d.Class == TDeviceClass::dvcPorts) {
                EXPECT_TRUE(d.DeviceNode.startsWith("/dev/")) << d.DeviceNode.toStdString();
            }
            // Each friendly name must be built the same way DeviceFriendlyName builds it.
            EXPECT_EQ(d.FriendlyName, DeviceFriendlyName(d.Description, d.DeviceNode));
        }
    }
    EXPECT_EQ(events, 0);
}

// A listed port comes and goes with its device node: the cable a pseudo-terminal stands for is
// pulled when the terminal is closed.
TEST(UdevDeviceSource, AListedPortIsThereWhileItsNodeIs)
{
    // A file of its own stands for the device node: a closed pseudo-terminal's number is soon taken
    // by another one, and its node would seem to come back.
    QTemporaryDir folder;
    const QString node = folder.filePath(QStringLiteral("ttyUSB-cable"));
    QFile nodeFile(node);
    ASSERT_TRUE(nodeFile.open(QIODevice::WriteOnly));
    nodeFile.close();
    qputenv("VELTRANA_EXTRA_DEVICES", ("Ports|Silicon Labs CP210x UART Bridge|" + node + ";USB|Wyvex NFC Reader|").toUtf8());
    std::shared_ptr<IDeviceSource> source = CreateDeviceSource();
    qunsetenv("VELTRANA_EXTRA_DEVICES");
    QStringList events;
    source->SetOnArrived([&](const TDetectedDevice& d) { events << "+" + d.DeviceNode; });
    source->SetOnRemoved([&](const TDetectedDevice& d) { events << "-" + d.DeviceNode; });
    // Keeps the first word of the two extra entries' descriptions, so the test ignores whatever
    // the machine itself lists.
    const auto listed = [&] {
        QStringList names;
        for (const TDetectedDevice& d : source->Present())
            if (d.Description.startsWith("Silicon") || d.Description.startsWith("Wyvex"))
                names << d.Description.section(' ', 0, 0);
        return names;
    };
    EXPECT_EQ(listed(), (QStringList{"Silicon", "Wyvex"}));

    ASSERT_TRUE(QFile::remove(node));
    // The removal is noticed while the event loop runs, so the test spins it until an event comes
    // or kTestWaitMs passes.
    EXPECT_TRUE(ProcessEventsUntil([&] { return !events.isEmpty(); }, kTestWaitMs));
    // Only the port's node counts as gone; no arrival is reported.
    EXPECT_EQ(events, QStringList{"-" + node});
    EXPECT_EQ(listed(), QStringList{"Wyvex"}) << "a USB entry has no node to look at";
}

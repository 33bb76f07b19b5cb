#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

// The two kinds of device the program looks for: serial ports behind a USB bridge (meter cables)
// and USB devices (NFC readers).
enum class TDeviceClass : int { dvcNone = 0, dvcPorts = 1, dvcUSB = 2 };

// One present device as detection reports it.
struct TDetectedDevice
{
    TDeviceClass Class = TDeviceClass::dvcNone;
    // Vendor and model, e.g. "Silicon Labs CP210x UART Bridge".
    QString Description;
    // Description + " (" + device node + ")"; the description alone when there is no node.
    QString FriendlyName;
    // The device node; for a serial port this is the port to open.
    QString DeviceNode;
};

QString DeviceFriendlyName(const QString& description, const QString& node);

using TProcDeviceEvent = std::function<void(const TDetectedDevice& device)>;

// Present devices and their arrival and removal, on the GUI thread.
class IDeviceSource
{
public:
    virtual ~IDeviceSource() = default;
    // The present devices, read afresh: serial ports first, then USB devices.
    virtual std::vector<TDetectedDevice> Present() = 0;
    virtual void SetOnArrived(TProcDeviceEvent handler) = 0;
    virtual void SetOnRemoved(TProcDeviceEvent handler) = 0;
};

// Devices named in a text of entries separated by ";", each "Ports|<description>|<device node>" or
// "USB|<description>|" (fields trimmed). Entries of another class, without a description, or a
// Ports entry without a node are skipped.
std::vector<TDetectedDevice> ExtraDevicesFromText(const QString& text);
// The same for the environment variable VELTRANA_EXTRA_DEVICES.
std::vector<TDetectedDevice> ExtraDevices();

// The program's source: the machine's devices (udev) with the extra devices listed after them.
std::shared_ptr<IDeviceSource> CreateDeviceSource();

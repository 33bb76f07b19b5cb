/*
 * Turns a ';'-separated text of extra device entries into detected devices and derives each one's
 * friendly name. The program's device source is the udev source, given the extras read from the
 * environment.
 */
#include "device/mDeviceList.h"

#include "device/mDeviceList.Udev.h"

#include <QStringList>

QString DeviceFriendlyName(const QString& description, const QString& node)
{
    if (node.isEmpty())
        return description;
    // For example, description "Cable" and node "/dev/ttyUSB0" give "Cable (/dev/ttyUSB0)".
    return description + QStringLiteral(" (") + node + QStringLiteral(")");
}

std::vector<TDetectedDevice> ExtraDevicesFromText(const QString& text)
{
    std::vector<TDetectedDevice> result;
    // Empty entries are dropped, so a trailing ';' or ';;' adds nothing.
    for (const QString& entry : text.split(';', Qt::SkipEmptyParts)) {
        const QStringList fields = entry.split('|');
        if (fields.size() != 3)
            continue;
        TDetectedDevice device;
        const QString kind = fields[0].trimmed();
        if (kind == QLatin1String("Ports"))
            device.Class = TDeviceClass::dvcPorts;
        else if (kind == QLatin1String("USB"))
            device.Class = TDeviceClass::dvcUSB;
        else
            continue;
        device.Description = fields[1].trimmed();
        device.DeviceNode = fields[2].trimmed();
        // A USB entry may keep an empty node: "USB|Reader|" gives FriendlyName "Reader". A Ports
        // entry without a node is dropped.
        if (device.Description.isEmpty() || (device.Class == TDeviceClass::dvcPorts && device.DeviceNode.isEmpty()))
            continue;
        device.FriendlyName = DeviceFriendlyName(device.Description, device.DeviceNode);
        result.push_back(device);
    }
    return result;
}

std::vector<TDetectedDevice> ExtraDevices()
{
    return ExtraDevicesFromText(qEnvironmentVariable("VELTRANA_EXTRA_DEVICES"));
}

std::shared_ptr<IDeviceSource> CreateDeviceSource()
{
    return std::make_shared<TUdevDeviceSource>(ExtraDevices());
}

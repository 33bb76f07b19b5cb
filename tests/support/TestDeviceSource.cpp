/*
 * Keeps an in-memory device list that tests fill with Add, AddCable and AddReader and empty with
 * Remove. Each change calls the arrival or removal handler set through the setters, but only when
 * notify is set and a handler exists. Present reports the list on demand and counts its calls.
 */
#include "support/TestDeviceSource.h"

#include <algorithm>

std::vector<TDetectedDevice> TTestDeviceSource::Present()
{
    ++FSearchCount;
    std::vector<TDetectedDevice> result;
    // Ports devices come first, then USB ones, each group in the order it was added; a device of
    // any other class is never reported.
    for (TDeviceClass cls : {TDeviceClass::dvcPorts, TDeviceClass::dvcUSB})
        std::copy_if(FDevices.begin(), FDevices.end(), std::back_inserter(result),
            [cls](const TDetectedDevice& d) { return d.Class == cls; });
    return result;
}

TDetectedDevice TTestDeviceSource::Add(TDeviceClass cls, const QString& description, const QString& node, bool notify)
{
    TDetectedDevice device;
    device.Class = cls;
    device.Description = description;
    device.DeviceNode = node;
    device.FriendlyName = DeviceFriendlyName(description, node);
    FDevices.push_back(device);
    if (notify && FOnArrived)
        FOnArrived(device);
    return device;
}

TDetectedDevice TTestDeviceSource::AddCable(const QString& node, bool notify)
{
    return Add(TDeviceClass::dvcPorts, CableDescription, node, notify);
}

TDetectedDevice TTestDeviceSource::AddReader(bool notify)
{
    return Add(TDeviceClass::dvcUSB, ReaderDescription, QStringLiteral("/dev/bus/usb/001/004"), notify);
}

bool TTestDeviceSource::Remove(const QString& friendlyName, bool notify)
{
    // Only the first device with that friendly name is removed; a duplicate stays listed.
    auto it = std::find_if(FDevices.begin(), FDevices.end(),
        [&](const TDetectedDevice& d) { return d.FriendlyName == friendlyName; });
    if (it == FDevices.end())
        return false;
    // Copied before erase, since erasing invalidates the iterator and the handler must still
    // receive the device.
    const TDetectedDevice device = *it;
    FDevices.erase(it);
    if (notify && FOnRemoved)
        FOnRemoved(device);
    return true;
}

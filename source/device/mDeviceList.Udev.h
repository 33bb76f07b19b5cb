#pragma once

#include "device/mDeviceList.h"

#include <map>
#include <memory>
#include <optional>

class QSocketNotifier;
class QTimer;
struct udev;
struct udev_device;
struct udev_hwdb;
struct udev_monitor;

// Detection through libudev: tty devices with a USB parent are the serial ports, USB devices
// (not their interfaces) the USB class. The description comes from the hardware database
// (vendor + model), falling back to the strings the device reports. A udev monitor on the event
// loop reports arrival and removal. Where udev has nothing (a container), only the extra devices
// given at creation are present; a listed port only while its device node exists, looked at every
// second, so a pseudo-terminal standing for a cable comes and goes with it.
class TUdevDeviceSource : public IDeviceSource
{
public:
    explicit TUdevDeviceSource(std::vector<TDetectedDevice> extras = {});
    ~TUdevDeviceSource() override;

    std::vector<TDetectedDevice> Present() override;
    void SetOnArrived(TProcDeviceEvent handler) override { FOnArrived = std::move(handler); }
    void SetOnRemoved(TProcDeviceEvent handler) override { FOnRemoved = std::move(handler); }

private:
    std::optional<TDetectedDevice> Read(udev_device* device) const;
    QString Describe(udev_device* device, udev_device* usb) const;
    void Enumerate(const char* subsystem, const char* devtype, std::vector<TDetectedDevice>& into);
    void ReceiveEvents();
    void CheckExtras();
    void Report(bool AArrived, const TDetectedDevice& ADevice);

    udev* FUdev = nullptr;
    udev_hwdb* FHwdb = nullptr;
    udev_monitor* FMonitor = nullptr;
    std::unique_ptr<QSocketNotifier> FNotifier;
    // Devices seen, by sysfs path: a removed device's parent is gone, so its description is
    // taken from here.
    std::map<QString, TDetectedDevice> FKnown;
    std::vector<TDetectedDevice> FExtras;
    std::vector<bool> FExtraPresent;
    std::unique_ptr<QTimer> FExtraTimer;
    TProcDeviceEvent FOnArrived;
    TProcDeviceEvent FOnRemoved;
};

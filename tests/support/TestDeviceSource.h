#pragma once

#include "device/mDeviceList.h"

// A device source the test drives: devices are added and removed in-process, each change raising
// the arrival or removal event unless asked to stay quiet (a device already present at start).
class TTestDeviceSource : public IDeviceSource
{
public:
    static constexpr const char* CableDescription = "Silicon Labs CP210x UART Bridge";
    static constexpr const char* ReaderDescription = "Wyvex NFC Reader";

    std::vector<TDetectedDevice> Present() override;
    void SetOnArrived(TProcDeviceEvent handler) override { FOnArrived = std::move(handler); }
    void SetOnRemoved(TProcDeviceEvent handler) override { FOnRemoved = std::move(handler); }

    // Adds a device and returns it as listed (friendly name filled in).
    TDetectedDevice Add(TDeviceClass cls, const QString& description, const QString& node, bool notify = true);
    // A cable on the given port (a pseudo-terminal in tests) and a reader.
    TDetectedDevice AddCable(const QString& node, bool notify = true);
    TDetectedDevice AddReader(bool notify = true);
    // Removes the device with this friendly name; False when none is listed.
    bool Remove(const QString& friendlyName, bool notify = true);
    bool Remove(const TDetectedDevice& device, bool notify = true) { return Remove(device.FriendlyName, notify); }

    // How often Present() was asked.
    int SearchCount() const { return FSearchCount; }

private:
    std::vector<TDetectedDevice> FDevices;
    TProcDeviceEvent FOnArrived;
    TProcDeviceEvent FOnRemoved;
    int FSearchCount = 0;
};

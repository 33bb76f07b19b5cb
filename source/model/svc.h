#pragma once

#include "device/mDeviceSocket.h"
#include "model/m.Preference.h"

#include <memory>

// The shared services, held by the service registry from unit initialisation to finalisation.
// Each accessor raises the registry's not-registered error outside that time.
TPreferencePDF* PreferencePDF();
TPreferenceChart* PreferenceChart();
TDeviceSocket* DeviceSocket();

// Creates the PDF preference, the chart preference and the device socket, in that order, and
// registers each. ASource: where the device socket finds devices (the machine's when none).
void SvcInitialize(std::shared_ptr<IDeviceSource> ASource = nullptr);
// Removes, and so frees, the device socket, the chart preference and the PDF preference.
void SvcFinalize();

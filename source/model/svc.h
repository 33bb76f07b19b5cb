#pragma once

#include "device/mDeviceSocket.h"
#include "model/m.Preference.h"

#include <functional>
#include <memory>

// The shared services, held by the service registry from unit initialisation to finalisation.
// Each accessor raises the registry's not-registered error outside that time.
TPreferencePDF* PreferencePDF();
TPreferenceChart* PreferenceChart();
TDeviceSocket* DeviceSocket();

// Creates the PDF preference, the chart preference and the device socket, in that order, and
// registers each. ASource: where the device socket finds devices; when none, the socket comes from
// the factory below if one is set, else it watches the machine's devices with the real links.
void SvcInitialize(std::shared_ptr<IDeviceSource> ASource = nullptr);
// Test seam: makes the device socket of every later SvcInitialize() without a source (an empty
// factory puts the machine's devices back). The program never sets it.
using TDeviceSocketFactory = std::function<std::unique_ptr<TDeviceSocket>()>;
void SetDeviceSocketFactory(TDeviceSocketFactory AFactory);
// Removes, and so frees, the device socket, the chart preference and the PDF preference.
void SvcFinalize();

#pragma once

#include "device/mSocket.ISocket.h"

// The program's link for a chipset: the cable for dcCP210x, the NFC reader for dcFelica and
// dcSIC4310. Raises Exception for a chipset without a link.
ISocketPtr CreateMeterLink(TDvcChipset kind);

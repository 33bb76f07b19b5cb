/*
 * Maps a chipset to a new link: a CP210x port socket for the cable, one Wyvex socket for both NFC
 * chipsets, otherwise an Exception.
 */
#include "device/mDeviceSocket.Links.h"

#include "device/mSocket.CP210x.h"
#include "device/mSocket.Wyvex.h"
#include "platform/Exception.h"

ISocketPtr CreateMeterLink(TDvcChipset kind)
{
    switch (kind) {
    case dcCP210x:
        return std::make_shared<TCP210xComportSocket>();
    case dcFelica:
    case dcSIC4310:
        return std::make_shared<TWyvexSocket>();
    default:
        throw Exception(QStringLiteral("No link for %1").arg(ChipsetToStr(kind)));
    }
}

#include "device/mDeviceSocket.Links.h"

#include "device/mSocket.CP210x.h"
#include "platform/Exception.h"

ISocketPtr CreateMeterLink(TDvcChipset kind)
{
    switch (kind) {
    case dcCP210x:
        return std::make_shared<TCP210xComportSocket>();
    default:
        throw Exception(QStringLiteral("No link for %1").arg(ChipsetToStr(kind)));
    }
}

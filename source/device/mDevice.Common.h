#pragma once

#include "device/mSocket.Common.h"
#include "platform/Exception.h"

#include <QString>

#include <cstdint>

VELTRANA_EXCEPTION(EDeviceModel, Exception)
VELTRANA_EXCEPTION(ECaterizeNotMatch, EDeviceModel)
VELTRANA_EXCEPTION(ECommunicationTypeNotMatch, EDeviceModel)

// A set of TDeviceCaterize: bit n stands for the category of ordinal n.
using TDeviceCaterizes = uint8_t;

struct TModelCategory
{
    TDeviceCaterizes Categories = 0;
    uint8_t CommunicationType = 0;   // 1 when the model has a cable or an NFC link

    bool Has(TDeviceCaterize c) const { return (Categories >> c) & 1; }
};

// The category and link kind of a model byte. Raises ECaterizeNotMatch for models of no category
// (lipid analyzers, unknown bytes) and ECommunicationTypeNotMatch for models without a link.
TModelCategory ModelCategories(uint8_t modelByte);
// The names of the categories present ("GOD", "GDH", "HbA1c", "BG") in order, as comma text.
QString CategoriesToStr(const TModelCategory& category);

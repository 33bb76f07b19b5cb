/*
 * Maps meter model bytes to models and product names through one table, turns the vocabulary
 * enumerations into their enumerator names, classifies cable frames into log steps, pulls serial
 * numbers out of NFC ID codes and generates device IDs. Name arrays are indexed by ordinal, and
 * each static_assert ties an array's length to its enumeration's last value, so a new enumerator
 * without a name fails the build. Unknown input gives qmNone, ntNone, ssnNone or an empty string;
 * only the ID generator reports failure, through its bool result.
 */
#include "device/mSocket.Common.h"

#include "device/mPacket.CP210xProtocol.h"
#include "framework/mUtils.h"

#include <QUuid>

#include <array>
#include <iterator>

namespace {

// One row of the model table; Byte values are unique across the table, so the first match is the
// only one.
struct TModelEntry
{
    uint8_t Byte;
    TQXModel Model;
    const char* Name;   // nullptr: the byte has a model but no display name
};

// Unsorted and searched linearly; 0x41 and 0x5A have a model but no name, so ModelFromByte finds
// them while ProductNameOfModel gives "".
constexpr std::array<TModelEntry, 19> ModelTable{{
    {0x11, RX11, "QX Plessa"},
    {0x12, RX12, "QX Ostravel0.3"},
    {0x14, RX14, "QX Ostravel0.3 NFC"},
    {0x15, RX15, "QX Ostravel0.3 Voice"},
    {0x16, RX16, "QX Ostravel0.3 NFC Voice"},
    {0x17, RX17, "QX Plessa NFC"},
    {0x20, RX00, "QX Glucose Meter"},
    {0x21, RX21, "QX Trelliant"},
    {0x24, RX24, "QX Trelliant NFC"},
    {0x25, RX25, "QX Trelliant Voice"},
    {0x26, RX26, "QX Veltrana Torvel NFC Voice"},
    {0x30, RX30, "QX Veltrana GDH"},
    {0x31, RX40, "QX Veltrana NFC"},
    {0x40, KT10, "QX Quorell Analyzer"},
    {0x41, KT20, nullptr},
    {0x50, VB10, "QX Fennova Analyzer"},
    {0x51, RX51, "QX Plessa Plus NFC"},
    {0x52, RX52, "OEM base on RX51"},
    {0x5A, RX5A, nullptr},
}};

// Returns nullptr for a byte not in the table, which both public lookups turn into qmNone or an
// empty name.
const TModelEntry* FindModel(uint8_t modelByte)
{
    for (const TModelEntry& e : ModelTable)
        if (e.Byte == modelByte)
            return &e;
    return nullptr;
}

// N comes from the array itself, so the bound always fits the table passed; a negative or
// too-large ordinal gives "" instead of reading past the end.
template <size_t N>
QString NameOf(const char* const (&names)[N], int AValue)
{
    if (AValue < 0 || AValue >= static_cast<int>(N))
        return QString();
    return QString::fromLatin1(names[AValue]);
}

const char* const ModelNames[] = {
    "qmNone", "RX00", "RX11", "RX12", "RX14", "RX15", "RX16", "RX17", "RX21", "RX24", "RX25", "RX26", "RX27",
    "RX30", "RX40", "RX40_A1", "RX51", "RX52", "RX5A", "VB10", "VB20", "KT10", "KT20", "PZ10", "PZ20"};
static_assert(std::size(ModelNames) == PZ20 + 1);

const char* const ScenarioNames[] = {
    "psNone", "psRead", "psWrite", "psReadDvcInfo", "psReadMeasurements", "psReadDvcPreference", "psWriteID",
    "psWriteDate", "psWriteDvcPreference"};
static_assert(std::size(ScenarioNames) == psWriteDvcPreference + 1);

const char* const ChipsetNames[] = {
    "dcNone", "dcCP210x", "dcFelica", "dcSIC4310", "dcBluetooth", "dcProlific", "dcSimpleTCP",
    "dcMockCustomComport"};
static_assert(std::size(ChipsetNames) == dcMockCustomComport + 1);

const char* const NFCTagNames[] = {"ntNone", "ntFelica", "ntSIC4310"};
static_assert(std::size(NFCTagNames) == ntSIC4310 + 1);

const char* const FennovaTestedKindNames[] = {"ltkNone", "ltkMulti", "ltkTC", "ltkTG", "ltkHDL", "ltkBG"};
static_assert(std::size(FennovaTestedKindNames) == ltkBG + 1);

const char* const SerialStepNames[] = {
    "ssnNone", "ssnSearchingHOST", "ssnSearchedDvc", "ssnSendingID", "ssnSendData", "ssnReceived",
    "ssnWritingID", "ssnWritingDate", "ssnUpdated", "ssnEnd_Comm"};
static_assert(std::size(SerialStepNames) == ssnEnd_Comm + 1);

} // namespace

TQXModel ModelFromByte(uint8_t modelByte)
{
    const TModelEntry* e = FindModel(modelByte);
    return e ? e->Model : qmNone;
}

QString ProductNameOfModel(uint8_t modelByte)
{
    const TModelEntry* e = FindModel(modelByte);
    return e && e->Name ? QString::fromLatin1(e->Name) : QString();
}

QString ModelToStr(TQXModel model) { return NameOf(ModelNames, model); }
QString ScenarioToStr(TPacketScenario scenario) { return NameOf(ScenarioNames, scenario); }
QString ChipsetToStr(TDvcChipset chipset) { return NameOf(ChipsetNames, chipset); }
QString NFCTagToStr(TNFCTag tag) { return NameOf(NFCTagNames, tag); }
QString FennovaTestedKindToStr(TFennovaTestedKind kind) { return NameOf(FennovaTestedKindNames, kind); }

// Only the three listed tags are tried, and the comparison is exact: "ntfelica" falls back to
// ntNone.
TNFCTag NFCTagFromStr(const QString& text)
{
    for (TNFCTag tag : {ntNone, ntFelica, ntSIC4310})
        if (text == QLatin1String(NFCTagNames[tag]))
            return tag;
    return ntNone;
}

// An empty list matches nothing and gives false.
bool ChipsetIn(TDvcChipset chipset, std::initializer_list<TDvcChipset> values)
{
    for (TDvcChipset v : values)
        if (v == chipset)
            return true;
    return false;
}

TSerialStepName SerialStepOf(uint8_t message, uint8_t subByte)
{
    using namespace CP210x;
    // Control frames are told apart by their sub-code; for every other frame subByte is ignored.
    if (message == kControl) {
        switch (subByte) {
        case kUpdated: return ssnUpdated;
        case kSearch: return ssnSearchingHOST;
        case kEndComm: return ssnEnd_Comm;
        default: return ssnNone;
        }
    }
    // The log names only the glucose and multi readings; the analysers' single kinds log no step.
    if (message == kReadingFirst || message == kReadingFirst + 1)
        return ssnSendData;
    if (message == kIdentity)
        return ssnSendingID;
    return ssnNone;
}

// Drops the three-letter prefix: ssnWritingDate gives "WritingDate"; an out-of-range step stays
// "".
QString SerialStepToStr(TSerialStepName step) { return NameOf(SerialStepNames, step).mid(3); }

QString SerialNoFromDeviceIDCode(const QString& deviceIDCode)
{
    // Text without the prefix, empty text included, has no serial number; a code shorter than 30
    // characters yields fewer hex digits and so a shorter result.
    if (!deviceIDCode.startsWith(QLatin1String("0B0C0E")))
        return QString();
    try {
        return HexToStr(deviceIDCode.mid(6, 24));
    } catch (const Exception&) {
        return QString();   // not hex: no serial number to show
    }
}

// Each kind fills the outputs from model families; where no family applies both stay as they were,
// and false comes only from a thrown exception.
bool TDeviceIDGenerator::Get(TDeviceIDGenerateKind AKind, TQXModel AModel, QString& AID, QString& AIDCode)
{
    try {
        switch (AKind) {
        case digkGUID: {
            const QUuid guid = QUuid::createUuid();
            if (guid.isNull())
                break;
            // NfcModels is tested first, so a model in both it and CableGlucoseModels, such as
            // RX14, gets "0B0C0E"; a model in none of these families keeps its old AID while
            // AIDCode is still replaced.
            if (ModelIn(AModel, NfcModels))
                AID = QStringLiteral("0B0C0E");
            else if (ModelIn(AModel, CableGlucoseModels))
                AID = QStringLiteral("0B0C0F");
            else if (ModelIn(AModel, HbA1cModels))
                AID = QStringLiteral("0B0C10");
            else if (ModelIn(AModel, LipidModels))
                AID = QStringLiteral("0B0C11");
            // Id128 gives 32 hex digits without braces or hyphens, the same length as the factory
            // codes.
            AIDCode = QString::fromLatin1(guid.toByteArray(QUuid::Id128)).toUpper();
            break;
        }
        case digkQXModel:
            // Only cable glucose and HbA1c models get defaults here; lipid models such as VB10
            // stay unchanged, unlike under digkFactory.
            if (ModelIn(AModel, CableGlucoseModels)) {
                AID = QString(6, QLatin1Char('A'));
                AIDCode = QString(32, QLatin1Char('A'));
            } else if (ModelIn(AModel, HbA1cModels)) {
                AID = QString(6, QLatin1Char('F'));
                AIDCode = QString(32, QLatin1Char('F'));
            }
            break;
        case digkFactory:
            // GlucoseModels also covers RX51, RX52 and RX5A, which get the all-A pair here but
            // nothing under digkQXModel.
            if (ModelIn(AModel, GlucoseModels | LipidModels)) {
                AID = QString(6, QLatin1Char('A'));
                AIDCode = QString(32, QLatin1Char('A'));
            } else if (ModelIn(AModel, HbA1cModels)) {
                AID = QString(6, QLatin1Char('F'));
                AIDCode = QString(32, QLatin1Char('F'));
            }
            break;
        case digkCustorm:
            break;
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool TDeviceIDGenerator::Get(int AKind, TQXModel AModel, QString& AID, QString& AIDCode)
{
    // A kind outside the enumeration matches no rule and changes nothing.
    if (AKind < digkGUID || AKind > digkCustorm)
        return true;
    return Get(static_cast<TDeviceIDGenerateKind>(AKind), AModel, AID, AIDCode);
}

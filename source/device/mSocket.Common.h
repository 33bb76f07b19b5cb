#pragma once

#include "platform/DateTime.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>

// Meter vocabulary. The order of every enumeration matters: model families are bit masks by
// ordinal, and enumerator names are shown and stored as text.

enum TPacketScenario : uint8_t {
    psNone, psRead, psWrite, psReadDvcInfo, psReadMeasurements, psReadDvcPreference, psWriteID,
    psWriteDate, psWriteDvcPreference
};

// dcBluetooth, dcProlific, dcSimpleTCP and dcMockCustomComport are names only; no link exists for them.
enum TDvcChipset : uint8_t {
    dcNone, dcCP210x, dcFelica, dcSIC4310, dcBluetooth, dcProlific, dcSimpleTCP, dcMockCustomComport
};

enum TNFCTag : uint8_t { ntNone, ntFelica, ntSIC4310 };

enum TQXModel : uint8_t {
    qmNone, RX00, RX11, RX12, RX14, RX15, RX16, RX17, RX21, RX24, RX25, RX26, RX27, RX30, RX40,
    RX40_A1, RX51, RX52, RX5A, VB10, VB20, KT10, KT20, PZ10, PZ20
};

enum TSerialStepName : uint8_t {
    ssnNone, ssnSearchingHOST, ssnSearchedDvc, ssnSendingID, ssnSendData, ssnReceived, ssnWritingID,
    ssnWritingDate, ssnUpdated, ssnEnd_Comm
};

enum TDeviceIDGenerateKind : uint8_t { digkGUID, digkQXModel, digkFactory, digkCustorm };

enum TDeviceCaterize : uint8_t { dcGOD, dcGDH, dcHbA1c, dcBG };

enum TFennovaTestedKind : uint8_t { ltkNone, ltkMulti, ltkTC, ltkTG, ltkHDL, ltkBG };

// A set of models: bit n stands for the model of ordinal n.
using TQXModels = uint32_t;

constexpr TQXModels ModelSet(std::initializer_list<TQXModel> models)
{
    TQXModels set = 0;
    for (TQXModel m : models)
        set |= TQXModels(1) << m;
    return set;
}

constexpr TQXModels ModelRange(TQXModel first, TQXModel last)
{
    TQXModels set = 0;
    for (int m = first; m <= last; ++m)
        set |= TQXModels(1) << m;
    return set;
}

constexpr bool ModelIn(TQXModel model, TQXModels set)
{
    return model < 32 && (set & (TQXModels(1) << model)) != 0;
}

inline constexpr TQXModels GlucoseModels = ModelRange(RX00, RX5A);
inline constexpr TQXModels GODModels =
    ModelSet({RX11, RX12, RX14, RX15, RX16, RX17, RX21, RX24, RX25, RX26, RX27, RX51, RX52, RX5A});
inline constexpr TQXModels GDHModels = ModelSet({RX30, RX40, RX40_A1});
inline constexpr TQXModels BGModels = ModelSet({RX00});
inline constexpr TQXModels HbA1cModels = ModelSet({KT10, KT20, PZ10, PZ20});
inline constexpr TQXModels LipidModels = ModelSet({VB10, VB20});
// Meters whose preferences can be read over NFC.
inline constexpr TQXModels PreferenceModels = ModelSet({RX51, RX52, RX5A});
inline constexpr TQXModels CableModels = ModelRange(RX00, RX40_A1) | ModelRange(VB10, PZ20);
inline constexpr TQXModels CableGlucoseModels = ModelRange(RX00, RX40_A1);
// Overlaps CableGlucoseModels: eight models can be read both ways.
inline constexpr TQXModels NfcModels =
    ModelSet({RX14, RX16, RX17, RX24, RX26, RX27, RX40, RX40_A1, RX51, RX52, RX5A});
inline constexpr TQXModels AllModels = ModelRange(RX00, PZ20);

// The masks stored settings and other programs know these families by.
static_assert(GlucoseModels == 0x7FFFE && GODModels == 0x71FFC && GDHModels == 0xE000 && BGModels == 0x2);
static_assert(HbA1cModels == 0x1E00000 && LipidModels == 0x180000 && PreferenceModels == 0x70000);
static_assert(CableModels == 0x1F8FFFE && CableGlucoseModels == 0xFFFE && NfcModels == 0x7DAD0);
static_assert(AllModels == 0x1FFFFFE);

// The model byte a meter reports, to a model (qmNone when not in the table) and to a display name.
TQXModel ModelFromByte(uint8_t modelByte);
QString ProductNameOfModel(uint8_t modelByte);

// Enumerator names ("RX30", "psReadMeasurements", "dcCP210x", "ntFelica", "ltkMulti"); "" when out of range.
QString ModelToStr(TQXModel model);
QString ScenarioToStr(TPacketScenario scenario);
QString ChipsetToStr(TDvcChipset chipset);
QString NFCTagToStr(TNFCTag tag);
QString FennovaTestedKindToStr(TFennovaTestedKind kind);
// Exact, case-sensitive name match; ntNone when nothing matches.
TNFCTag NFCTagFromStr(const QString& text);

inline bool ChipsetIs(TDvcChipset chipset, TDvcChipset AValue) { return chipset == AValue; }
bool ChipsetIn(TDvcChipset chipset, std::initializer_list<TDvcChipset> values);

// The cable step a frame stands for, from its message byte and sub-code.
TSerialStepName SerialStepOf(uint8_t message, uint8_t subByte);
// The step name without its "ssn" prefix ("SearchingHOST", "End_Comm").
QString SerialStepToStr(TSerialStepName step);

// The serial number carried in an NFC device ID code ("0B0C0E" + 24 hex digits of 12 characters); "" otherwise.
QString SerialNoFromDeviceIDCode(const QString& deviceIDCode);

// New device IDs. The all-"A" and all-"F" pairs are the factory defaults of the two families.
class TDeviceIDGenerator
{
public:
    // False only when something failed inside; outputs stay as they were where no rule applies.
    static bool Get(TDeviceIDGenerateKind AKind, TQXModel AModel, QString& AID, QString& AIDCode);
    static bool Get(int AKind, TQXModel AModel, QString& AID, QString& AIDCode);
};

// Who fired a notification; compared by identity only.
using TSender = const void*;

using TProc = std::function<void()>;
using TProcScenario = std::function<void(TPacketScenario& scenario)>;
using TProcScenarioResult = std::function<void(TPacketScenario scenario, bool success, const QByteArray& bytes)>;
using TProcScenarioBytes = std::function<void(TPacketScenario scenario, const QByteArray& bytes)>;
using TProcDeviceIDReq = std::function<void(QString& ID, QString& IDCode)>;
using TProcDateTimeReq = std::function<void(TDateTime& dateTime)>;
// direction: 0 received, 1 sent.
using TProcStep = std::function<void(const QString& text, uint8_t direction, const QByteArray& bytes)>;
using TProcError = std::function<void(TSender Sender, int ErCode, const QString& ErMsg)>;
using TProcProgress = std::function<void(bool Total, qint64 Value)>;

using TNotifyEvent = std::function<void(TSender Sender)>;
// Value is valid only during the call.
using TNotifyPointer = std::function<void(TSender Sender, const uint8_t* Value, qint64 Length)>;
using TNotifyBytes = std::function<void(TSender Sender, const QByteArray& Value)>;
using TNotifyError = std::function<void(TSender Sender, int ErCode, const QString& ErMsg)>;
using TNotifyProgress = std::function<void(TSender Sender, bool Total, qint64 Value)>;
using TNotifyInteger = std::function<void(TSender Sender, int Value)>;
using TNotifyString = std::function<void(TSender Sender, const QString& Value)>;

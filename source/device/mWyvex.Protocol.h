#pragma once
// The NFC meter's protocol through the reader library, in one place.
//
// Frames are composed as hex text, two digits a byte; only their bytes leave the system.
//
// Finding a tag:
//   host: kPolling (FeliCa polling)     tag: an answer whose bytes kIDmAt.. are its IDm
//   or, when no FeliCa tag answers:     idle request and anti-collision through the library, then
//   host: kClearFlag                    a type-A tag that answers is an SIC4310 tag
//
// A request frame:
//   FeliCa    kFelicaFrame LEN cmd IDm kServiceCount kServiceCode <block part> time-out
//   SIC4310   kSIC4310Frame LEN cmd kSIC4310Fixed <block part> kSIC4310End
//   LEN counts the bytes after itself; cmd is kReadCommand or kWriteCommand; the time-out code
//   is kReadTimeout or kWriteTimeout.
//
// A block part: the count of two-byte items before the data, the items, then the data.
//   02 kReadItem kDvcInfoItem          read the device information
//   02 kReadItem kDvcPreferenceItem    read the preferences (SIC4310)
//   03 kReadItem StrIdx EndIdx         read readings; FeliCa: N, kReadCommand B, StrIdx, EndIdx
//   02 kWriteItem kIDCodeItem          ID, 13 zero bytes, ID code
//   02 kWriteItem kDateTimeItem        date, 11 zero bytes, an empty block
//   02 kWriteItem kPreferenceItem      hypo and hyper, 11 zero bytes, an empty block (SIC4310)
//
// The answer to a request is read at the offsets below: FeliCa offsets; an SIC4310 answer carries
// kSIC4310Lead more bytes in front.

namespace Wyvex {

// Tag discovery.
constexpr char kPolling[] = "50060012FC0000C0";   // length 06, polling 00, system 12FC, request 00, slot 00, C0
constexpr char kClearFlag[] = "41B4FFC0";   // confirms a selected type-A tag as SIC4310
// The FeliCa IDm in the polling answer.
constexpr int kIDmAt = 3;
constexpr int kIDmBytes = 8;

// Command and time-out codes (FeliCa Read and Write Without Encryption).
constexpr char kReadCommand[] = "06";
constexpr char kWriteCommand[] = "08";
constexpr char kReadTimeout[] = "C0";
constexpr char kWriteTimeout[] = "F0";

// FeliCa framing.
constexpr char kFelicaFrame[] = "50";
constexpr char kServiceCount[] = "01";
constexpr char kServiceCode[] = "000B";

// SIC4310 framing.
constexpr char kSIC4310Frame[] = "41B3";
constexpr char kSIC4310Fixed[] = "431011223344556601000B";
constexpr char kSIC4310End[] = "AAC0";

// Items of a block part.
constexpr char kReadItem[] = "0602";
constexpr char kWriteItem[] = "0802";
constexpr char kDvcInfoItem[] = "1040";   // the link's MsgCmd and DataCmd below
constexpr char kDvcPreferenceItem[] = "1041";
constexpr char kIDCodeItem[] = "4000";
constexpr char kDateTimeItem[] = "4100";
constexpr char kPreferenceItem[] = "4101";

// The device-information request's two command bytes, as the link asks for them.
constexpr int kDvcInfoMsgCmd = 0x10;
constexpr int kDvcInfoDataCmd = 0x40;

// The tag block that the block read and write scenarios use, and what the write puts there.
constexpr int kScenarioBlockNo = 53;
constexpr char kScenarioBlock[] = "00000004000118087276000000070100";

// Leading bytes of an SIC4310 answer before the FeliCa layout.
constexpr int kSIC4310Lead = 1;

// Device-information answer.
constexpr int kTypeAt = 14;
constexpr int kModelAt = 15;
constexpr int kClockAt = 16;   // year - 2000, month, day, hour, minute
constexpr int kCountAt = 21;   // two bytes, high first
constexpr int kIDAt = 27;
constexpr int kIDBytes = 3;
constexpr int kIDCodeAt = 30;
constexpr int kIDCodeBytes = 16;
constexpr int kDvcInfoLength = kIDCodeAt + kIDCodeBytes;

// SIC4310 preference answer.
constexpr int kHypoEnableAt = 17;
constexpr int kHypoValueAt = 18;
constexpr int kHyperEnableAt = 19;
constexpr int kHyperValueAt = 20;   // two bytes, high first
constexpr int kPreferenceLength = 22;

// Measurement answer: the count of blocks, then the blocks of two 8-byte records each.
constexpr int kBlockCountAt = 13;
constexpr int kBlockBytes = 16;

// Bytes of a fixed hex text.
template <int N> constexpr int HexBytes(const char (&)[N])
{
    return (N - 1) / 2;
}

}   // namespace Wyvex

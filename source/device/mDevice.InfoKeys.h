#pragma once

#include "device/mDevice.InfoKey.h"

// The keys of the links' name=value lists, spelled as the links have always written them. Read
// and write them through the key (InfoOf, SetInfo; InfoStrs and InfoInts on a link), never through
// their text. Beside each: what it carries and who writes it.

// --- The device information of a link (ISocket::Infos) ---

// "CP210x" for the cable, "Felica" or "SIC4310" for the tags; the cable's identity, the tag parsers.
inline constexpr TInfoKey<QString> ikChipset{"Chipset"};
// The header byte of the cable's identity frame; the cable link.
inline constexpr TInfoKey<int> ikType{"Type"};
// The device-type byte of a tag's device information; the tag parsers.
inline constexpr TInfoKey<int> ikHeader{"Header"};
// The model byte; the cable link, the tag parsers.
inline constexpr TInfoKey<int> ikModel{"Model"};
// Readings stored in the meter; the cable link, the tag parsers.
inline constexpr TInfoKey<int> ikCnt{"Cnt"};
// The meter ID, 6 hex digits; the cable link and the tag parsers, each link again for an ID it writes.
inline constexpr TInfoKey<QString> ikID{"ID"};
// The meter ID code, 32 hex digits; as ikID.
inline constexpr TInfoKey<QString> ikIDCode{"IDCode"};
// The model's enumerator name ("RX30"); the cable link, the tag parsers.
inline constexpr TInfoKey<QString> ikProductName{"ProductName"};
// The meter clock; the tag parsers, the reader link for a date it writes.
inline constexpr TInfoKey<TDateTime> ikDate{"Date"};
// The tag kind's enumerator name ("ntFelica", "ntSIC4310", "ntNone"); the reader link.
inline constexpr TInfoKey<QString> ikNFCTag{"NFCTag"};
// The FeliCa tag's IDm, 16 hex digits; the reader's worker (its search result), the reader link
// (device information), and a FeliCa request carries it too.
inline constexpr TInfoKey<QString> ikNfcIDm{"NfcIDm"};
// The tag left the field since the last identity taken; the reader link.
inline constexpr TInfoKey<bool> ikLostRfSignal{"LostRfSignal"};
// The SIC4310 tag's targets: its parser reads them from its preferences; a preference write frames
// them.
inline constexpr TInfoKey<bool> ikHypoEnable{"HypoEnable"};
inline constexpr TInfoKey<int> ikHypoValue{"HypoValue"};
inline constexpr TInfoKey<bool> ikHyperEnable{"HyperEnable"};
inline constexpr TInfoKey<int> ikHyperValue{"HyperValue"};

// --- Connect options (ISocket::Connect), built by the device socket ---

// The cable's port, a device node such as /dev/ttyUSB0.
inline constexpr TInfoKey<QString> ikComport{"Comport"};
// The reader's options; the reader link requires ikBeep and copies all three into its device
// information.
inline constexpr TInfoKey<bool> ikBeep{"Beep"};
inline constexpr TInfoKey<bool> ikRejectSameDvcID{"RejectSameDvcID"};
inline constexpr TInfoKey<bool> ikUseRFRefresh{"UseRFRefresh"};

// --- The lines of a request to a tag (TWyvexPacket), written by the reader link ---

// The request's kind, the ordinal of TWyvexPacketKind; the request itself.
inline constexpr TInfoKey<int> rqKind{"id"};
// The block a block read or write addresses, and the block written (32 hex digits).
inline constexpr TInfoKey<int> rqBlockNo{"BlockNo"};
inline constexpr TInfoKey<QString> rqBlock{"Block"};
// The two command bytes of a device-information read.
inline constexpr TInfoKey<int> rqMsgCmd{"MsgCmd"};
inline constexpr TInfoKey<int> rqDataCmd{"DataCmd"};
// A measurement read: its interval's index, its number of records, its first and last record.
inline constexpr TInfoKey<int> rqIntervalIdx{"IntervalIdx"};
inline constexpr TInfoKey<int> rqIntervalRange{"IntervalRange"};
inline constexpr TInfoKey<int> rqStrIdx{"StrIdx"};
inline constexpr TInfoKey<int> rqEndIdx{"EndIdx"};
// What an ID write and a date write send, filled in just before sending.
inline constexpr TInfoKey<QString> rqDvcID{"DvcID"};
inline constexpr TInfoKey<QString> rqDvcIDCode{"DvcIDCode"};
inline constexpr TInfoKey<TDateTime> rqDvcDateTime{"DvcDateTime"};

#pragma once
// The cable meter's protocol over the CP210x bridge, in one place.
//
// Every frame, from the meter and from the host, has one layout:
//
//   byte 0      header      the meter's family; the host answers with the meter's own
//   byte 1      model       the meter's model byte; the host sends kHostModel
//   byte 2      length      bytes from the message byte through the end byte (frame size - 3)
//   byte 3      message     what the frame is (below)
//   byte 4 ..   data        a control message carries its sub-code in byte 4
//   byte n-2    checksum    XOR of the message byte and every data byte
//   byte n-1    kEnd
//
// One transaction, as the meter leads it:
//   meter: control/kSearch        host: control/kSearched
//   meter: kIdentity              host: control/kReceived, then the readings, each acknowledged
//                                 or  : kWriteID / kWriteDate, answered by control/kUpdated
//   meter: control/kEndComm       (a lipid analyser ends with kLipidControl/kEndComm)

#include <cstdint>

namespace CP210x {

// Byte offsets in a frame.
constexpr int kHeaderAt = 0;
constexpr int kModelAt = 1;
constexpr int kLengthAt = 2;
constexpr int kMessageAt = 3;
constexpr int kSubAt = 4;

// Bytes a frame has besides its length's count: header, model and length.
constexpr int kLengthNotCounted = 3;
// The shortest frame: the four bytes above the data, one data byte, checksum and end.
constexpr int kShortestFrame = 6;

constexpr uint8_t kEnd = 0xAA;
// The model byte of every host frame.
constexpr uint8_t kHostModel = 0x10;

// Messages.
constexpr uint8_t kControl = 0x10;        // search, acknowledge, updated, end: the sub-code says which
constexpr uint8_t kLipidControl = 0x01;   // a lipid analyser's end of communication
constexpr uint8_t kReadingFirst = 0x20;   // one reading; 0x20 glucose, 0x21..0x24 the analysers' kinds
constexpr uint8_t kReadingLast = 0x24;
constexpr uint8_t kIdentity = 0x30;       // count of readings, ID and ID code
constexpr uint8_t kWriteID = 0x40;        // host: ID and ID code to store
constexpr uint8_t kWriteDate = 0x41;      // host: "DATE" and YYYYMMDDHHNN as text

// Sub-codes of kControl (and kLipidControl) from the meter.
constexpr uint8_t kSearch = 0x30;
constexpr uint8_t kUpdated = 0x10;
constexpr uint8_t kEndComm = 0x70;

// Sub-codes of kControl from the host.
constexpr uint8_t kSearched = 0x40;
constexpr uint8_t kReceived = 0x60;

// Headers of frames that are no meter's: the parser reports them as an error.
constexpr uint8_t kBadHeaders[] = {0x7C, 0x8C, 0xAC};

// The lipid analyser that ends with kLipidControl.
constexpr uint8_t kLipidHeader = 0x73;
constexpr uint8_t kLipidModel = 0x50;

// The length byte of a frame of so many data bytes.
constexpr uint8_t LengthFor(int dataBytes)
{
    return uint8_t(1 + dataBytes + 2);   // message, data, checksum, end
}

} // namespace CP210x

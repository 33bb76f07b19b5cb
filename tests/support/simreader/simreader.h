#pragma once
// Control calls of the simulated NFC reader library. Tests resolve them with dlsym from the same
// library file the reader layer loads, so both see one simulated reader.
//
// Tag memory. Device information is one 32-byte area: header, model, clock (year - 2000, month,
// day, hour, minute), reading count (2 bytes, high first), 4 reserved bytes, ID (3), ID code (16).
// Readings are 8-byte records (clock 5 bytes, value 2 bytes high first, event), record 1 first.
// Raw blocks of 16 bytes serve the block read and write calls.
//
// Answers to frames: FeliCa 50 LEN code IDm(8) st1 st2 blocks data...; SIC4310 answers carry one
// more leading byte (41 B3 LEN code, 8 fixed bytes, st1 st2 blocks data...).
#ifdef __cplusplus
extern "C" {
#endif

enum { SimFelica = 1, SimSIC4310 = 2 };

void Sim_Reset(void);
int Sim_AddTag(int kind);   // returns the tag's handle (1, 2, ...)
void Sim_SetIDm(int tag, const unsigned char* idm8);
void Sim_SetDeviceInfo(int tag, int header, int model, const unsigned char* clock5, const char* idHex,
                       const char* idCodeHex);
void Sim_SetReadings(int tag, const unsigned char* records, int count);
void Sim_SetCount(int tag, int count);   // reported reading count; -1 follows the readings
void Sim_SetPreference(int tag, int hypoEnable, int hypoValue, int hyperEnable, int hyperValue);
void Sim_SetBlock(int tag, int blockNo, const unsigned char* data16);
int Sim_GetDeviceInfo(int tag, unsigned char* out32);
int Sim_GetPreference(int tag, unsigned char* out5);
int Sim_GetBlock(int tag, int blockNo, unsigned char* out16);
void Sim_Enter(int tag);   // the tag takes the field (one tag at a time)
void Sim_Leave(void);

// Faults. Sim_Fail: after `skip` good answers, the next `count` calls of `what` return `code`;
// `what` is a call name or a frame class: "Polling" (tag search), "DvcInfo", "Preference",
// "Measure", "WriteID", "WriteDate", "WritePreference".
void Sim_Fail(const char* what, int code, int skip, int count);
// Sim_Short: after `skip` good answers, the next `count` answers of frame class `what` lack their
// last `blocks` blocks: the tag answered fewer blocks (block count lowered with the data), or, with
// `keepCount`, the answer was cut (block count as asked, bytes missing).
void Sim_Short(const char* what, int blocks, int keepCount, int skip, int count);
// The next call of `call` returns `code` with these bytes and reports `reportedLength` as length
// (which may exceed the bytes, or the caller's buffer). For DE_InitPort `code` is the return value.
void Sim_Script(const char* call, int code, const unsigned char* data, int length, int reportedLength);
void Sim_SetDelay(int milliseconds);   // every DE_Polling call takes this long

// Observation.
int Sim_Calls(const char* what);   // calls made of a call name or frame class
int Sim_LastFrame(unsigned char* out, int size);   // bytes of the last DE_Polling or DEA_Write
int Sim_BadArguments(void);   // calls with an unexpected port, time-out or length
int Sim_PortOpen(void);

#ifdef __cplusplus
}
#endif

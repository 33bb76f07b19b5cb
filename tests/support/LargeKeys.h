#pragma once
// A person whom another SQLite tool wrote under keys at and beyond what 32 bits hold, for tests
// that follow her through the program under her own keys.
#include <QString>

#include <vector>

class TOtherProgram;

struct TLargeKeys
{
    const char* Name;
    qint64 User;
    qint64 Device;
};

// Just below 2^31, at it, between 2^31 and 2^32, and beyond 2^32.
const std::vector<TLargeKeys>& LargeKeyCases();

// Anna (with ALastName, or none when it is null), her meter ADeviceIDCode, and three of its
// readings: AFirstValue and the two above it, an hour apart from 08:00 on ADay ("2024-02-01").
struct TLargeKeyPerson
{
    QString LastName;
    QString DeviceIDCode;
    int FirstValue;
    QString Day;
};

void LargeKeyPersonWrite(TOtherProgram& AOther, const TLargeKeys& AKeys, const TLargeKeyPerson& APerson);

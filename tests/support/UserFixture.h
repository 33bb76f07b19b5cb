#pragma once
// Stored persons for the user list's tests and benchmark: names, a birth date, devices with their
// synchronisation dates and a number of readings, written through the database module.
#include "platform/DateTime.h"

#include <QString>
#include <QStringList>

#include <vector>

struct TPersonFixture
{
    QString First;
    QString Last;
    int Readings = 0;
    // One device per date; an empty list: a person never synchronised.
    std::vector<TDateTime> Syncs;
    QString Birthdate;   // stored text "YYYY-MM-DD HH:NN:SS.ZZZ", or empty
};

// Stores the person (each device gets an ID code of its own); returns the new key.
qint64 StorePerson(const TPersonFixture& APerson);
// Counts of stored rows, for checking what a delete took with it.
int StoredUserCount();
int StoredDeviceCount(qint64 AUserID);
int StoredGlucoseCount(qint64 AUserID);

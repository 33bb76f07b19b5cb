#pragma once

#include <QString>

#include <vector>

// The four texts of one exported reading, in the order both formats write them.
struct TExportRow
{
    QString Date;
    QString Time;
    QString Event;
    QString Value;
};

using TExportRows = std::vector<TExportRow>;

#pragma once

#include <QString>

#include <functional>

// The four texts of one exported reading, in the order both formats write them.
struct TExportRow
{
    QString Date;
    QString Time;
    QString Event;
    QString Value;
};

// The rows handed over one at a time, in order, each valid only during its call: a document is
// written as its rows are made, with no texts kept for the whole list.
using TExportRowSink = std::function<void(const TExportRow&)>;
using TExportRowSource = std::function<void(const TExportRowSink&)>;

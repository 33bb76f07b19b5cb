#include "model/m.Measurements.Glucose.Analyser.h"

#include <array>

QString TAnalyserColHelper::ToString(TAnalyserCol col)
{
    static const std::array<const char*, Count> names = {"Kind", "Avg", "Min", "Max", "SD",
                                                         "Hypo", "Other", "Hyper", "Count"};
    const int i = static_cast<int>(col);
    return i >= 0 && i < Count ? QString::fromLatin1(names[static_cast<size_t>(i)]) : QString();
}

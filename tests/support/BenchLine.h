#pragma once

// One figure of a benchmark program, printed as the line the checks read:
//     bench NAME VALUE ms floor FLOOR ms
// FLOOR is the plainest code doing the same data work in the same run; left out where none fits.
// Each VALUE is the median of at least five runs.

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <malloc.h>

constexpr int BenchMinRuns = 5;

inline double BenchMedian(std::vector<double> ATimes)
{
    if (ATimes.empty())
        return 0;
    std::sort(ATimes.begin(), ATimes.end());
    const size_t n = ATimes.size();
    return n % 2 ? ATimes[n / 2] : (ATimes[n / 2 - 1] + ATimes[n / 2]) / 2;
}

// Median milliseconds of ARuns calls of AWork (at least five); ABefore runs untimed before each.
inline double BenchMedianMs(const std::function<void()>& AWork, int ARuns = BenchMinRuns,
                            const std::function<void()>& ABefore = {})
{
    std::vector<double> times;
    for (int i = 0; i < std::max(ARuns, BenchMinRuns); ++i) {
        if (ABefore)
            ABefore();
        QElapsedTimer t;
        t.start();
        AWork();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    return BenchMedian(times);
}

inline void BenchLine(const char* AName, double AMs)
{
    std::printf("bench %s %.2f ms\n", AName, AMs);
    std::fflush(stdout);
}

inline void BenchLine(const char* AName, double AMs, double AFloorMs)
{
    std::printf("bench %s %.2f ms floor %.2f ms\n", AName, AMs, AFloorMs);
    std::fflush(stdout);
}

// The process's peak resident memory (VmHWM) in MB; -1 where the system does not say.
inline double BenchPeakRssMb()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1)
            break;
    std::fclose(status);
    return kb < 0 ? -1 : kb / 1024.0;
}

// Starts the peak again from what the process holds now, with the memory a set-up freed handed
// back first, so that the peak that follows is the work's and not the set-up's.
inline void BenchPeakRestart()
{
    malloc_trim(0);
    if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

inline void BenchLineMb(const char* AName, double AMb)
{
    std::printf("bench %s %.0f MB\n", AName, AMb);
    std::fflush(stdout);
}

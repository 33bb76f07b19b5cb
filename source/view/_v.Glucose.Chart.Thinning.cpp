/*
 * Reduces points already in chart pixels to what still draws the same picture. LineThinned walks
 * the points in order and groups consecutive ones that share a pixel column. DotRuns gathers
 * points by column regardless of order, sorts each column by y, and merges near neighbours into
 * vertical runs.
 */
#include "view/_v.Glucose.Chart.Thinning.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Rounds of seven pixels this close in a column leave a dent of under a sixth of a pixel between
// them, which no output shows.
constexpr double kRunGap = 2.0;

// floor rather than truncation, so x = -0.5 falls in column -1, not in column 0 with x = 0.5.
long long Column(double AX)
{
    return static_cast<long long>(std::floor(AX));
}

}   // namespace

std::vector<size_t> LineThinned(const std::vector<QPointF>& APoints)
{
    std::vector<size_t> kept;
    kept.reserve(std::min<size_t>(APoints.size(), 4096));
    size_t from = 0;
    while (from < APoints.size()) {
        const long long column = Column(APoints[from].x());
        size_t to = from + 1;
        while (to < APoints.size() && Column(APoints[to].x()) == column)
            ++to;
        if (to - from <= 4) {
            for (size_t i = from; i < to; ++i)
                kept.push_back(i);
        } else {
            size_t low = from, high = from;
            for (size_t i = from; i < to; ++i) {
                if (APoints[i].y() < APoints[low].y())
                    low = i;
                if (APoints[i].y() > APoints[high].y())
                    high = i;
            }
            // from <= min <= max <= to-1, so any duplicates sit next to each other and unique
            // drops them; low == from gives three indices, not four.
            std::vector<size_t> four {from, std::min(low, high), std::max(low, high), to - 1};
            four.erase(std::unique(four.begin(), four.end()), four.end());
            kept.insert(kept.end(), four.begin(), four.end());
        }
        from = to;
    }
    return kept;
}

std::vector<TDotRun> DotRuns(const std::vector<QPointF>& APoints)
{
    // The map orders columns left to right, so runs come out by column and then by y, not in input
    // order.
    std::map<long long, std::vector<QPointF>> columns;
    for (const QPointF& p : APoints)
        columns[Column(p.x())].push_back(p);
    std::vector<TDotRun> runs;
    for (auto& [column, points] : columns) {
        std::sort(points.begin(), points.end(), [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
        size_t from = 0;
        while (from < points.size()) {
            size_t to = from + 1;
            // The gap is checked between sorted neighbours only: y values 10, 11.5 and 13 form one
            // run from 10 to 13.
            while (to < points.size() && points[to].y() - points[to - 1].y() <= kRunGap)
                ++to;
            if (to - from == 1) {
                runs.push_back({points[from].x(), points[from].y(), points[from].y()});
            } else {
                double x = 0;
                for (size_t i = from; i < to; ++i)
                    x += points[i].x();
                // The run's X is the mean of its points' x values.
                runs.push_back({x / static_cast<double>(to - from), points[from].y(), points[to - 1].y()});
            }
            from = to;
        }
    }
    return runs;
}

#pragma once
// Many readings on few pixels: what the chart draws of them, so that a page of 50,000 readings
// draws (and prints, and fills a PDF) like one of a few hundred and looks the same. Positions are
// in the chart's own pixels, as laid out.
#include <QPointF>

#include <vector>

// The points of a line, in drawing order, that draw it as all of them do: in each pixel column the
// first, the lowest, the highest and the last, in their order. Columns of four or fewer keep all.
std::vector<size_t> LineThinned(const std::vector<QPointF>& APoints);

// Round points of one colour as strokes: a run of points in one pixel column whose neighbours are
// no more than two pixels apart covers what a stroke of the points' width with round ends covers from
// the run's top to its bottom. A point alone keeps its place.
struct TDotRun
{
    double X = 0;
    double Top = 0, Bottom = 0;   // equal for a point alone
};
std::vector<TDotRun> DotRuns(const std::vector<QPointF>& APoints);

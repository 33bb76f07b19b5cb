#include "view/_v.Glucose.ReportDlg.Arrange.h"

#include "view/_v.Glucose.ReportDlg.TextFit.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Sizes are searched to a quarter of a page unit.
constexpr double kPrecision = 0.25;
// A text sized to its framed box keeps this far off the frame's lines on every side.
constexpr double kFrameClearance = 2;
// Between a pie's title and the pie's frame, when the title takes two lines.
constexpr double kTitleGap = 4;

TReportObject* Named(std::vector<TReportObject>& APage, const char* AName)
{
    for (TReportObject& o : APage)
        if (o.Name == QLatin1String(AName))
            return &o;
    return nullptr;
}

bool WholeAtFullSize(const TReportObject& AObject)
{
    TReportObject probe = AObject;
    if (probe.FrameColor.isValid())
        probe.Rect.adjust(kFrameClearance, kFrameClearance, -kFrameClearance, -kFrameClearance);
    const TReportMemoText fit = ReportMemoTextFit(probe);
    return fit.Fits && fit.Scale >= 1.0;
}

bool AllWhole(const std::vector<TReportObject*>& AObjects)
{
    return std::all_of(AObjects.begin(), AObjects.end(), [](const TReportObject* o) { return WholeAtFullSize(*o); });
}

// The least value in [AFrom, ATo] for which AWhole holds (it holds for every larger one);
// ATo when it holds for none.
double Least(double AFrom, double ATo, const std::function<bool(double)>& AWhole)
{
    if (AWhole(AFrom))
        return AFrom;
    double low = AFrom, high = ATo;
    while (high - low > kPrecision) {
        const double mid = (low + high) / 2;
        (AWhole(mid) ? high : low) = mid;
    }
    return high;
}

double LeastHeight(const std::vector<TReportObject*>& AObjects, double AFrom, double ATo)
{
    return Least(AFrom, ATo, [&](double AHeight) {
        return std::all_of(AObjects.begin(), AObjects.end(), [&](const TReportObject* o) {
            TReportObject probe = *o;
            probe.Rect.setHeight(AHeight);
            return WholeAtFullSize(probe);
        });
    });
}

double LeastWidth(const std::vector<TReportObject*>& AObjects, double ATo)
{
    return Least(1, ATo, [&](double AWidth) {
        return std::all_of(AObjects.begin(), AObjects.end(), [&](const TReportObject* o) {
            TReportObject probe = *o;
            probe.Rect.setWidth(AWidth);
            return WholeAtFullSize(probe);
        });
    });
}

// Widths for columns that need at least ANeeds and share ATotal, as even as those needs allow:
// the narrow ones are raised to one common width.
std::vector<double> Shared(const std::vector<double>& ANeeds, double ATotal)
{
    std::vector<double> sorted = ANeeds;
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    double rest = ATotal;
    size_t fixed = 0;
    while (fixed < sorted.size() && sorted[fixed] > rest / static_cast<double>(sorted.size() - fixed)) {
        rest -= sorted[fixed];
        ++fixed;
    }
    const double common = fixed < sorted.size() ? rest / static_cast<double>(sorted.size() - fixed) : 0;
    std::vector<double> widths;
    for (const double need : ANeeds)
        widths.push_back(std::max(need, common));
    return widths;
}

// The matrix's count group: the title over it and a caption over each of its columns. When a
// caption is too long for its cell, the group's columns share their width by what each caption
// and its cells need (reaching, when they must, into the room up to the note's right edge); a
// caption that still needs a second line gets the header's height that the title can spare, and
// the header reaches up into the gap under the heading above it when that is not enough.
void CountCaptionsArrange(std::vector<TReportObject>& APage)
{
    TReportObject* group = Named(APage, "Memo26");
    const TReportObject* note = Named(APage, "Shape3");
    std::vector<TReportObject*> captions;
    for (const char* name : {"Memo17", "Memo18", "Memo19", "Memo20"})
        if (TReportObject* o = Named(APage, name))
            captions.push_back(o);
    if (!group || !note || captions.size() != 4 || AllWhole(captions))
        return;

    const double top = group->Rect.top();
    const double bottom = captions.front()->Rect.bottom();
    const double oneLine = captions.front()->Rect.height();
    // Each column with the cells under it, known by standing exactly under its caption; the
    // header's cells, known by sharing its top; the lowest object above the header.
    std::vector<std::vector<TReportObject*>> columns;
    for (TReportObject* c : captions) {
        std::vector<TReportObject*> column{c};
        for (TReportObject& o : APage)
            if (&o != c && o.Kind == TReportObjectKind::Memo && o.Rect.top() >= bottom - 0.01 &&
                std::abs(o.Rect.left() - c->Rect.left()) < 0.01 && std::abs(o.Rect.width() - c->Rect.width()) < 0.01)
                column.push_back(&o);
        columns.push_back(std::move(column));
    }
    std::vector<TReportObject*> header;
    double above = 0;
    for (TReportObject& o : APage) {
        if (o.Kind == TReportObjectKind::Memo && std::abs(o.Rect.top() - top) < 0.01)
            header.push_back(&o);
        else if (o.Visible && o.Rect.bottom() <= top && o.Rect.bottom() > above)
            above = o.Rect.bottom();
    }
    const double reach = std::max(0.0, top - above - 1);

    // Widths for the most height the captions can have: all the header's but the title's line.
    const double titleLeast = LeastHeight({group}, 1, group->Rect.height());
    const double captionsMost = bottom + reach - top - titleLeast;
    for (TReportObject* c : captions)
        c->Rect.setTop(bottom - captionsMost);
    const double left = captions.front()->Rect.left();
    const double room = std::max(group->Rect.width(), note->Rect.right() - left);
    std::vector<double> needs;
    for (const std::vector<TReportObject*>& column : columns)
        needs.push_back(LeastWidth(column, room));
    double needed = 0;
    for (const double n : needs)
        needed += n;
    const std::vector<double> widths = Shared(needs, std::clamp(needed, group->Rect.width(), room));
    double x = left;
    for (size_t i = 0; i < columns.size(); ++i) {
        for (TReportObject* o : columns[i]) {
            o->Rect.moveLeft(x);
            o->Rect.setWidth(widths[i]);
        }
        x += widths[i];
    }
    group->Rect.setWidth(x - left);

    // The captions take the height they need in their new widths, the header reaching up only as
    // far as that takes it; the rest is shared with the title. When one line will do, the
    // header's rows stay as they were.
    const double captionsLeast = LeastHeight(captions, oneLine, captionsMost);
    if (captionsLeast <= oneLine) {
        for (TReportObject* c : captions)
            c->Rect.setTop(bottom - oneLine);
        return;
    }
    // Two units more than the texts need keep them off the frames, where the gap allows.
    const double newTop = std::max(top - reach, std::min(top, bottom - titleLeast - captionsLeast) - 2);
    const double captionsHeight = captionsLeast + (bottom - newTop - titleLeast - captionsLeast) / 2;
    for (TReportObject* o : header)
        o->Rect.setTop(newTop);
    group->Rect.setBottom(bottom - captionsHeight);
    for (TReportObject* c : captions)
        c->Rect.setTop(bottom - captionsHeight);
}

// The four pie titles, each centred over its pie: when one is too long for a line, all of them get
// the room of two lines above their pies, whose frames then begin that much lower (and a gap
// below the titles) and end where they did; all four are drawn in the size the tightest of them
// allows.
std::vector<QString> PieTitlesArrange(std::vector<TReportObject>& APage)
{
    std::vector<QString> moved;
    std::vector<TReportObject*> titles;
    for (const char* name : {"Memo10", "Memo11", "Memo12", "Memo125"})
        if (TReportObject* o = Named(APage, name))
            titles.push_back(o);
    if (titles.size() != 4)
        return moved;
    // Title and pie stand in one column, left to right in the same order.
    std::vector<TReportObject*> pies;
    for (const char* name : {"ImageMeal", "ImageTotal", "ImageHypo", "ImageHyper"})
        if (TReportObject* pie = Named(APage, name))
            pies.push_back(pie);
    if (pies.size() == titles.size())
        for (size_t i = 0; i < titles.size(); ++i) {
            titles[i]->Align = (titles[i]->Align & ~Qt::AlignHorizontal_Mask) | Qt::AlignHCenter;
            titles[i]->Rect.moveCenter(QPointF(pies[i]->Rect.center().x(), titles[i]->Rect.center().y()));
        }
    if (!AllWhole(titles)) {
        const double height = titles.front()->Rect.height();
        const double twoLines = LeastHeight(titles, height, 2 * height);
        for (TReportObject* t : titles)
            t->Rect.setHeight(twoLines);
        const double below = titles.front()->Rect.bottom() + kTitleGap;
        for (TReportObject* pie : pies)
            if (pie->Rect.top() < below) {
                pie->Rect.setTop(below);
                moved.push_back(pie->Name);
            }
    }
    double scale = 1;
    for (const TReportObject* t : titles)
        scale = std::min(scale, ReportMemoTextFit(*t).Scale);
    for (TReportObject* t : titles)
        t->MaxScale = scale;
    return moved;
}

} // namespace

std::vector<QString> ReportHeadingsArrange(std::vector<TReportObject>& APage)
{
    CountCaptionsArrange(APage);
    return PieTitlesArrange(APage);
}

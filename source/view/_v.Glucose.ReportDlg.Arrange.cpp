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

TReportMemoText FitInFrame(const TReportObject& AObject)
{
    TReportObject probe = AObject;
    if (probe.FrameColor.isValid())
        probe.Rect.adjust(kFrameClearance, kFrameClearance, -kFrameClearance, -kFrameClearance);
    return ReportMemoTextFit(probe);
}

bool WholeAtFullSize(const TReportObject& AObject)
{
    const TReportMemoText fit = FitInFrame(AObject);
    return fit.Fits && fit.Scale >= 1.0;
}

double ScaleInFrame(const TReportObject& AObject) { return FitInFrame(AObject).Scale; }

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

// The matrix's count group as it stands on the page.
struct TCountGroup
{
    TReportObject* Title = nullptr;
    const TReportObject* Note = nullptr;
    std::vector<TReportObject*> Captions;
    // Each column with the cells under it, known by standing exactly under its caption.
    std::vector<std::vector<TReportObject*>> Columns;
    // The header's cells, known by sharing its top.
    std::vector<TReportObject*> Header;
    double Top = 0, Bottom = 0, OneLine = 0;
    // How far the header may reach up into the gap under the lowest object above it.
    double Reach = 0;
};

// False when the page has no such group, or its captions fit as they are.
bool CountGroupFind(std::vector<TReportObject>& APage, TCountGroup& AGroup)
{
    AGroup.Title = Named(APage, "Memo26");
    AGroup.Note = Named(APage, "Shape3");
    for (const char* name : {"Memo17", "Memo18", "Memo19", "Memo20"})
        if (TReportObject* o = Named(APage, name))
            AGroup.Captions.push_back(o);
    if (!AGroup.Title || !AGroup.Note || AGroup.Captions.size() != 4 || AllWhole(AGroup.Captions))
        return false;

    AGroup.Top = AGroup.Title->Rect.top();
    AGroup.Bottom = AGroup.Captions.front()->Rect.bottom();
    AGroup.OneLine = AGroup.Captions.front()->Rect.height();
    for (TReportObject* c : AGroup.Captions) {
        std::vector<TReportObject*> column{c};
        for (TReportObject& o : APage)
            if (&o != c && o.Kind == TReportObjectKind::Memo && o.Rect.top() >= AGroup.Bottom - 0.01 &&
                std::abs(o.Rect.left() - c->Rect.left()) < 0.01 && std::abs(o.Rect.width() - c->Rect.width()) < 0.01)
                column.push_back(&o);
        AGroup.Columns.push_back(std::move(column));
    }
    double above = 0;
    for (TReportObject& o : APage) {
        if (o.Kind == TReportObjectKind::Memo && std::abs(o.Rect.top() - AGroup.Top) < 0.01)
            AGroup.Header.push_back(&o);
        else if (o.Visible && o.Rect.bottom() <= AGroup.Top && o.Rect.bottom() > above)
            above = o.Rect.bottom();
    }
    AGroup.Reach = std::max(0.0, AGroup.Top - above - 1);
    return true;
}

// The group's columns share their width by what each caption and its cells need, reaching, when
// they must, into the room up to the note's right edge.
void ColumnsShareWidth(TCountGroup& AGroup)
{
    TReportObject* title = AGroup.Title;
    const double left = AGroup.Captions.front()->Rect.left();
    const double room = std::max(title->Rect.width(), AGroup.Note->Rect.right() - left);
    std::vector<double> needs;
    for (const std::vector<TReportObject*>& column : AGroup.Columns)
        needs.push_back(LeastWidth(column, room));
    double needed = 0;
    for (const double n : needs)
        needed += n;
    std::vector<double> widths = Shared(needs, std::clamp(needed, title->Rect.width(), room));
    // Needs past the room (counts of many digits beside long captions): each column takes its
    // share of the room and its texts are drawn that much smaller, rather than the group running
    // past the note's edge.
    if (needed > room)
        for (size_t i = 0; i < widths.size(); ++i)
            widths[i] = needs[i] * room / needed;
    double x = left;
    for (size_t i = 0; i < AGroup.Columns.size(); ++i) {
        for (TReportObject* o : AGroup.Columns[i]) {
            o->Rect.moveLeft(x);
            o->Rect.setWidth(widths[i]);
        }
        x += widths[i];
    }
    title->Rect.setWidth(x - left);
    if (needed <= room)
        return;
    // The counts under the captions keep one size, the size the tightest of them allows.
    double scale = 1;
    for (const std::vector<TReportObject*>& column : AGroup.Columns)
        for (size_t i = 1; i < column.size(); ++i)
            scale = std::min(scale, ScaleInFrame(*column[i]));
    for (const std::vector<TReportObject*>& column : AGroup.Columns)
        for (size_t i = 1; i < column.size(); ++i)
            column[i]->MaxScale = scale;
}

// The captions take the height they need in their new widths, the header reaching up only as far
// as that takes it; the rest is shared with the title. When one line will do, the header's rows
// stay as they were.
void CaptionsFitHeight(const TCountGroup& AGroup, double ATitleLeast, double ACaptionsMost)
{
    const double bottom = AGroup.Bottom;
    const double captionsLeast = LeastHeight(AGroup.Captions, AGroup.OneLine, ACaptionsMost);
    if (captionsLeast <= AGroup.OneLine) {
        for (TReportObject* c : AGroup.Captions)
            c->Rect.setTop(bottom - AGroup.OneLine);
        return;
    }
    // Two units more than the texts need keep them off the frames, where the gap allows.
    const double newTop =
        std::max(AGroup.Top - AGroup.Reach, std::min(AGroup.Top, bottom - ATitleLeast - captionsLeast) - 2);
    const double captionsHeight = captionsLeast + (bottom - newTop - ATitleLeast - captionsLeast) / 2;
    for (TReportObject* o : AGroup.Header)
        o->Rect.setTop(newTop);
    AGroup.Title->Rect.setBottom(bottom - captionsHeight);
    for (TReportObject* c : AGroup.Captions)
        c->Rect.setTop(bottom - captionsHeight);
}

// The matrix's count group: the title over it and a caption over each of its columns. When a
// caption is too long for its cell, the columns share their width anew; a caption that still
// needs a second line gets the header's height that the title can spare, and the header reaches
// up into the gap under the heading above it when that is not enough.
void CountCaptionsArrange(std::vector<TReportObject>& APage)
{
    TCountGroup group;
    if (!CountGroupFind(APage, group))
        return;
    // Widths for the most height the captions can have: all the header's but the title's line.
    const double titleLeast = LeastHeight({group.Title}, 1, group.Title->Rect.height());
    const double captionsMost = group.Bottom + group.Reach - group.Top - titleLeast;
    for (TReportObject* c : group.Captions)
        c->Rect.setTop(group.Bottom - captionsMost);
    ColumnsShareWidth(group);
    CaptionsFitHeight(group, titleLeast, captionsMost);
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

#include "viewmodel/vm.DateNavigator.PageList.h"

#include <QScopeGuard>

#include <algorithm>
#include <cstdlib>
#include <limits>

void TPageList::Add(const TPageItem& AItem)
{
    if (!FPending) {
        // Items added to a paged list join the ones it pages, in their order. An empty list pages
        // nothing, so the room a reload reserved (taken over by a repaging on the way) stays theirs.
        if (FItems.empty()) {
            FBuffer = std::move(FItems);
            FItems.clear();
        } else {
            FBuffer.assign(FItems.rbegin(), FItems.rend());
        }
        FPending = true;
    }
    FBuffer.push_back(AItem);
}

void TPageList::Clac(bool)
{
    FMaxValues.clear();
    FList.clear();
    FIndex = 0;
    if (FPending) {
        // The paging needs ascending dates; a list out of order is put in order rather than paged
        // into pages that do not add up.
        if (!std::is_sorted(
                FBuffer.begin(), FBuffer.end(), [](const TPageItem& a, const TPageItem& b) { return a.Date < b.Date; }))
            std::stable_sort(
                FBuffer.begin(), FBuffer.end(), [](const TPageItem& a, const TPageItem& b) { return a.Date < b.Date; });
        std::reverse(FBuffer.begin(), FBuffer.end());
        FItems = std::move(FBuffer);
        FBuffer = {};
        FPending = false;
    }
    if (FItems.empty())
        return;
    const int span = FPagePeriod - 1;

    // Newest first: each page runs from its newest reading back over span whole days. Whether a
    // reading is beyond the page depends on its day alone, so each day is measured once.
    size_t first = 0;
    double max = 0;
    TDateTime measuredDay = std::numeric_limits<TDateTime>::quiet_NaN();
    bool beyond = false;
    for (size_t i = 0; i < FItems.size(); ++i) {
        const TDateTime day = DateOf(FItems[i].Date);
        if (i > first && day != measuredDay) {
            measuredDay = day;
            beyond = DaysBetween(FItems[first].Date, day) > span;
        }
        if (i > first && beyond) {
            FList.emplace_back(FItems.data() + first, i - first);
            FMaxValues.push_back(max);
            first = i;
            max = 0;
            measuredDay = std::numeric_limits<TDateTime>::quiet_NaN();
            beyond = false;
        }
        max = std::max(max, FItems[i].Value);
    }
    FList.emplace_back(FItems.data() + first, FItems.size() - first);
    FMaxValues.push_back(max);
    std::reverse(FList.begin(), FList.end());
    std::reverse(FMaxValues.begin(), FMaxValues.end());
    FIndex = 0;
}

void TPageList::First()
{
    if (FIndex > 0)
        SetIndex(0);
}

void TPageList::Prior()
{
    if (FIndex > 0)
        SetIndex(FIndex - 1);
}

void TPageList::Next()
{
    if (FIndex < Count() - 1)
        SetIndex(FIndex + 1);
}

void TPageList::Last()
{
    if (Count() - 1 >= FIndex)
        SetIndex(Count() - 1);
}

void TPageList::SetIndex(int AValue)
{
    if (AValue == FIndex)
        return;
    FIndex = AValue;
    if (OnChange)
        OnChange();
}

void TPageList::SetDaysCount(int AValue)
{
    if (AValue == FPagePeriod)
        return;
    FPagePeriod = AValue;
    if (OnChange)
        OnChange();
}

void TPageList::SetCapacity(int AValue)
{
    FBuffer.clear();
    FBuffer.reserve(static_cast<size_t>(std::max(0, AValue)));
    FPending = true;
}

void TPageList::Clear()
{
    FList.clear();
    FMaxValues.clear();
    FIndex = 0;
}

// ---------------------------------------------------------------------------------------------

TDateNavigator::TDateNavigator()
{
    FList.OnChange = [this] { OnListChangeExpired(); };
}

void TDateNavigator::BeginUpdate(int APagePeriod, int ACapacity)
{
    if (ACapacity <= 0) {
        // Nothing to page: drop the previous list's pages instead of showing them for this one.
        FBeginUpdated = false;
        FList.SetCapacity(0);
        FList.Clear();
        PagePeriodAssign(APagePeriod);
        NavigatorUIUpdate();
        return;
    }
    FBeginUpdated = true;
    FList.SetCapacity(ACapacity);
    PagePeriodAssign(APagePeriod);
    NavigatorUIUpdate();
}

void TDateNavigator::EndUpdate()
{
    if (!FBeginUpdated)
        return;
    FList.Clac(true);
    FBeginUpdated = false;
    if (HasPages()) {
        // The newest page, announced once.
        Silently([this] { FList.Last(); });
        NavigatorUIUpdate();
        ChangedExcute();
    }
}

TPageItem TDateNavigator::FirstPageItem() const
{
    if (!HasPages() || FList.CurrentItem().empty())
        return TPageItem();
    return FList.CurrentItem().front();
}

TPageItem TDateNavigator::LastPageItem() const
{
    if (!HasPages() || FList.CurrentItem().empty())
        return TPageItem();
    return FList.CurrentItem().back();
}

void TDateNavigator::LoadPageFromIndex(int AIndex)
{
    for (int p = FList.Count() - 1; p >= 0; --p) {
        const TPageList::TPage& page = FList.Items(p);
        if (!page.empty() && page.back().Index <= AIndex && AIndex <= page.front().Index) {
            FList.SetIndex(p);
            return;
        }
    }
}

void TDateNavigator::ButtonPageDecClick()
{
    if (FUI.TrackPosition > 0)
        TrackBarChange(FUI.TrackPosition - 1);
}

void TDateNavigator::ButtonPageIncClick()
{
    if (FUI.TrackPosition < 3)
        TrackBarChange(FUI.TrackPosition + 1);
}

void TDateNavigator::TrackBarChange(int APosition)
{
    if (APosition < 0 || APosition > 3)
        return;
    try {
        PagePeriodAssign(TrackPeriods[APosition]);
    } catch (...) {
        // The bar goes back to the period still in use.
        NavigatorUIUpdate();
        throw;
    }
    FUI.TrackPosition = APosition;
    NavigatorUIUpdate();
}

void TDateNavigator::LabelPagePeriodClick()
{
    int period = FList.PagePeriod();
    if (!OnPeriodDlg || !OnPeriodDlg(period) || period == FList.PagePeriod() || period <= 0)
        return;
    const int idx = OnAnnotationIdxReq ? OnAnnotationIdxReq() : 0;
    // Saved first: a period the settings refuse is not used either.
    if (OnPagePeriodChange)
        OnPagePeriodChange(period);
    FPagePeriod = period;
    // The rebuilt pages are announced once below.
    Silently([&] {
        FList.SetDaysCount(period);
        FList.Clac(true);
    });
    OnListChangeExpired();
    LoadPageFromIndex(idx);
    if (OnPagePeriodDlgOpenAfter)
        OnPagePeriodDlgOpenAfter(idx);
}

void TDateNavigator::PagePeriodAssign(int APeriod)
{
    if (APeriod == FPagePeriod)
        return;
    // Saved first: a period the settings refuse is not used either.
    if (OnPagePeriodChange)
        OnPagePeriodChange(APeriod);
    FPagePeriod = APeriod;
    Silently([&] {
        FList.SetDaysCount(APeriod);
        FList.Clac(true);
    });
    // The newest page; with one page the index does not move, so announce it here.
    if (FList.Count() > 1)
        FList.Last();
    else if (FList.Count() == 1)
        OnListChangeExpired();
}

void TDateNavigator::NavigatorUIUpdate()
{
    const int count = FList.Count();
    const int index = FList.Index();
    const bool pages = count > 0;
    FUI.First = FUI.Prior = count > 1 && index > 0;
    FUI.Next = FUI.Last = count > 1 && index < count - 1;
    FUI.PageDec = FUI.PageInc = pages;
    FUI.TrackBar = FUI.LabelDayUnit = FUI.LabelPagePeriod = FUI.LabelPagePos = pages;
    for (int i = 0; i < 4; ++i)
        if (TrackPeriods[i] == FPagePeriod)
            FUI.TrackPosition = i;
    FUI.PagePeriodText = QString::number(FPagePeriod);
    FUI.PagePosText = pages ? QStringLiteral("%1/%2").arg(index + 1).arg(count) : QStringLiteral("0/0");
    if (OnUIUpdate)
        OnUIUpdate();
}

void TDateNavigator::Silently(const std::function<void()>& AWork)
{
    auto onChange = std::move(FList.OnChange);
    FList.OnChange = nullptr;
    const auto restore = qScopeGuard([&] { FList.OnChange = std::move(onChange); });
    AWork();
}

void TDateNavigator::ChangedExcute()
{
    if (OnChange)
        OnChange();
}

void TDateNavigator::OnListChangeExpired()
{
    NavigatorUIUpdate();
    if (HasPages())
        ChangedExcute();
}

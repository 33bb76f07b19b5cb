#pragma once
// The paging list of the date navigator frame (view/_frDateNavigator): no widgets, so the chart's
// view model can use it too.

#include "platform/DateTime.h"

#include <QString>

#include <functional>
#include <span>
#include <vector>

// One reading handed to the navigator: its index in the reading list, its date-time, its value in
// the display unit.
struct TPageItem
{
    int Index = -1;
    TDateTime Date = 0;
    double Value = 0;
    TPageItem() = default;
    TPageItem(int AIndex, TDateTime ADate, double AValue) : Index(AIndex), Date(ADate), Value(AValue) {}
};

// The readings cut into pages of PagePeriod calendar days. Page 0 holds the oldest readings; within
// a page the items run newest first. A page covers its newest reading's day and the PagePeriod - 1
// days before it.
class TPageList
{
public:
    // A page is a run of the paged items, which the list keeps newest first.
    using TPage = std::span<const TPageItem>;
    // A copy's pages would still point into the original's items.
    TPageList() = default;
    TPageList(const TPageList&) = delete;
    TPageList& operator=(const TPageList&) = delete;

    void Add(const TPageItem& AItem);
    // Rebuilds the pages from the buffer without announcing a change.
    void Clac(bool AInverted = true);
    void First();
    void Prior();
    void Next();
    void Last();
    void SetIndex(int AValue);
    void SetDaysCount(int AValue);
    void SetCapacity(int AValue);
    void Clear();

    int Index() const { return FIndex; }
    int PagePeriod() const { return FPagePeriod; }
    int Count() const { return static_cast<int>(FList.size()); }
    const TPage& Items(int i) const { return FList.at(static_cast<size_t>(i)); }
    const TPage& CurrentItem() const { return Items(FIndex); }
    double MaxValue() const { return FIndex >= 0 && FIndex < Count() ? FMaxValues[static_cast<size_t>(FIndex)] : 0; }
    int Capacity() const { return static_cast<int>(FPending ? FBuffer.capacity() : FItems.capacity()); }

    std::function<void()> OnChange;

private:
    // Items added since the last SetCapacity, in their order, until Clac takes them over.
    std::vector<TPageItem> FBuffer;
    bool FPending = false;
    // The paged items newest first, so that each page is one run of them and no copy.
    std::vector<TPageItem> FItems;
    std::vector<TPage> FList;
    std::vector<double> FMaxValues;
    int FPagePeriod = 14;
    int FIndex = 0;
};

// What the navigator bar shows, kept apart from its widgets.
struct TDateNavigatorUI
{
    bool First = false, Prior = false, Next = false, Last = false;
    bool PageDec = false, PageInc = false, TrackBar = false;
    bool LabelDayUnit = false, LabelPagePeriod = false, LabelPagePos = false;
    int TrackPosition = 1;
    QString PagePeriodText = QStringLiteral(" 14");
    QString PagePosText = QStringLiteral("1 / 10");
};

// The navigator's behaviour: paging, the period choices and the period dialog's flow. Its frame
// only mirrors UI() and forwards clicks.
class TDateNavigator
{
public:
    static constexpr int TrackPeriods[4] = {7, 14, 30, 90};

    TDateNavigator();

    // Reload: BeginUpdate, Add per reading in reading order, EndUpdate. A reload without readings
    // empties the navigator, so no page of an earlier list stays behind.
    void BeginUpdate(int APagePeriod, int ACapacity);
    void Add(int AIdx, TDateTime ADate, double AValue) { FList.Add(TPageItem(AIdx, ADate, AValue)); }
    void EndUpdate();

    bool HasPages() const { return FList.Count() > 0; }
    TPageItem FirstPageItem() const;   // the current page's newest reading
    TPageItem LastPageItem() const;    // its oldest
    double MaxValue() const { return FList.MaxValue(); }
    void LoadPageFromIndex(int AIndex);

    void ButtonFirstClick() { FList.First(); }
    void ButtonPriorClick() { FList.Prior(); }
    void ButtonNextClick() { FList.Next(); }
    void ButtonLastClick() { FList.Last(); }
    void ButtonPageDecClick();
    void ButtonPageIncClick();
    void TrackBarChange(int APosition);
    // The period dialog from the period label: OnPeriodDlg asks the person (true for OK).
    void LabelPagePeriodClick();

    const TPageList& List() const { return FList; }
    int PagePeriod() const { return FPagePeriod; }
    const TDateNavigatorUI& UI() const { return FUI; }

    std::function<void()> OnChange;
    std::function<void(int)> OnPagePeriodChange;
    std::function<int()> OnAnnotationIdxReq;
    std::function<void(int)> OnPagePeriodDlgOpenAfter;
    std::function<bool(int&)> OnPeriodDlg;
    std::function<void()> OnUIUpdate;

private:
    void PagePeriodAssign(int APeriod);
    void NavigatorUIUpdate();
    void ChangedExcute();
    // Runs AWork with the list's change event held back.
    void Silently(const std::function<void()>& AWork);
    void OnListChangeExpired();

    TPageList FList;
    int FPagePeriod = -99;
    bool FBeginUpdated = false;
    TDateNavigatorUI FUI;
};

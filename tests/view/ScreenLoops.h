#pragma once
// The loops the main window's screen tests walk: every interface language, both chart layouts,
// and a person's readings page on each of its tabs. Each step is traced; a fatal failure ends the
// loop it happens in.
#include "ProgramWindows.h"
#include "TextsFit.h"
#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/m.Preference.h"
#include "model/svc.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTabWidget>

#include <functional>

namespace ScreenLoops {

inline void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Each interface language in turn, switched to.
inline void EachLanguage(const std::function<void(int ALanguage)>& AEach)
{
    for (int language = 0; language < 6 && !::testing::Test::HasFatalFailure(); ++language) {
        SCOPED_TRACE(TextsFit::kLanguages[language]);
        TextsFit::SwitchLanguage(language);
        AEach(language);
    }
}

// Both chart layouts in turn, set.
inline void EachLayout(const std::function<void(TChartLayout ALayout)>& AEach)
{
    for (const TChartLayout layout : {TChartLayout::clSingle, TChartLayout::clTab}) {
        if (::testing::Test::HasFatalFailure())
            return;
        SCOPED_TRACE(layout == TChartLayout::clTab ? "tabs" : "single");
        PreferenceChart()->SetLayout(layout);
        AEach(layout);
    }
}

// The person's readings page in both layouts, and on each of its tabs where it has them (ATab is
// 0 for the single layout).
inline void EachReadingsPage(
    const TProgramWindows& AWindows, qint64 AUserID, const std::function<void(TChartLayout ALayout, int ATab)>& AEach)
{
    EachLayout([&](TChartLayout ALayout) {
        MsgRouter->Notify(enUserSelect, AUserID);
        Settle();
        ASSERT_EQ(AWindows.Shown(), AWindows.Page);
        auto* tabs = AWindows.Page->findChild<QTabWidget*>();
        const int pages = ALayout == TChartLayout::clTab && tabs ? tabs->count() : 1;
        for (int t = 0; t < pages && !::testing::Test::HasFatalFailure(); ++t) {
            if (ALayout == TChartLayout::clTab && tabs) {
                tabs->setCurrentIndex(t);
                Settle();
            }
            AEach(ALayout, t);
        }
    });
}

} // namespace ScreenLoops

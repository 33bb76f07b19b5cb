#pragma once
// The program's start-up windows in its order, with the dialog openers, on the program's units;
// logged in (no password) and the user list shown in the main window.
#include "support/ScriptedMeter.h"
#include "support/UnitsFixture.h"
#include "view/_v.Glucose.Analyser.h"
#include "view/_v.Glucose.Chart.h"
#include "view/_v.Glucose.Logbook.h"
#include "view/_v.Glucose.SingleView.h"
#include "view/_v.Glucose.TabView.h"
#include "view/_v.Main.h"
#include "view/_v.User.Glucose.h"
#include "view/_v.User.Info.h"
#include "view/_v.UserList.Form.h"
#include "view/mvw.Openers.h"
#include "view/mvw.StartupViews.h"
#include "view/mvw.vForm.Owner.h"
#include "support/TestWait.h"

#include <QStackedLayout>

#include <memory>

struct TProgramWindows
{
    TProgramWindows()
    {
        const TStartupViews views = AddStartupViews(Forms);
        Main = views.Main;
        List = views.List;
        Page = views.Page;
        InstallDialogOpeners();
        Main->show();
        ProcessEventsUntil([&] { return List->parentWidget() == Main->PanelClient(); }, kTestWaitMs);
    }
    ~TProgramWindows()
    {
        RemoveDialogOpeners();
        Forms.Clear();
    }

    // The page on top of the main window's client area.
    QWidget* Shown() const
    {
        auto* stack = qobject_cast<QStackedLayout*>(Main->PanelClient()->layout());
        return stack ? stack->currentWidget() : nullptr;
    }

    TUnitsFixture Units;
    TvFormOwner Forms;
    TvMain* Main = nullptr;
    TvUserListForm* List = nullptr;
    TvUserGlucose* Page = nullptr;
};

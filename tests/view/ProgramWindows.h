#pragma once
// The program's start-up windows in its order, with the dialog openers, on the program's units;
// logged in (no password) and the user list shown in the main window.
#include "support/ScriptedMeter.h"
#include "support/UnitsBench.h"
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
#include "view/mvw.vForm.Owner.h"

#include <QStackedLayout>

#include <memory>

struct TProgramWindows
{
    TProgramWindows()
    {
        Main = Forms.Add(std::make_unique<TvMain>());
        Forms.Add(std::make_unique<TvGlucoseTabView>());
        Forms.Add(std::make_unique<TvGlucoseSingleView>());
        Forms.Add(std::make_unique<TvGlucoseLogbook>());
        Forms.Add(std::make_unique<TvGlucoseChart>());
        Forms.Add(std::make_unique<TvGlucoseAnalyser>());
        Forms.Add(std::make_unique<TvUserInfo>());
        List = Forms.Add(std::make_unique<TvUserListForm>());
        Page = Forms.Add(std::make_unique<TvUserGlucose>());
        InstallDialogOpeners();
        Main->show();
        ProcessEventsUntil([&] { return List->parentWidget() == Main->PanelClient(); }, 2000);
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

    TUnitsBench Units;
    TvFormOwner Forms;
    TvMain* Main = nullptr;
    TvUserListForm* List = nullptr;
    TvUserGlucose* Page = nullptr;
};

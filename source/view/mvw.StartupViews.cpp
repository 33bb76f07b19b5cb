/*
 * Creates the start-up forms and hands each one to AOwner in a fixed order. It returns the three
 * forms the caller keeps using, and the owner holds and frees all of them.
 */
#include "view/mvw.StartupViews.h"

#include "view/_v.Glucose.Analyser.h"
#include "view/_v.Glucose.Chart.h"
#include "view/_v.Glucose.Logbook.h"
#include "view/_v.Glucose.SingleView.h"
#include "view/_v.Glucose.TabView.h"
#include "view/_v.Main.h"
#include "view/_v.User.Glucose.h"
#include "view/_v.User.Info.h"
#include "view/_v.UserList.Form.h"
#include "view/mvw.vForm.Owner.h"

#include <memory>

TStartupViews AddStartupViews(TvFormOwner& AOwner)
{
    TStartupViews views;
    views.Main = AOwner.Add(std::make_unique<TvMain>());
    // The six forms added without keeping their pointers are held only by the owner.
    AOwner.Add(std::make_unique<TvGlucoseTabView>());
    AOwner.Add(std::make_unique<TvGlucoseSingleView>());
    AOwner.Add(std::make_unique<TvGlucoseLogbook>());
    AOwner.Add(std::make_unique<TvGlucoseChart>());
    AOwner.Add(std::make_unique<TvGlucoseAnalyser>());
    AOwner.Add(std::make_unique<TvUserInfo>());
    views.List = AOwner.Add(std::make_unique<TvUserListForm>());
    views.Page = AOwner.Add(std::make_unique<TvUserGlucose>());
    return views;
}

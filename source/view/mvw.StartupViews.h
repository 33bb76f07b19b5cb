#pragma once
// The views the program starts with, made in the order their docking needs.
class TvFormOwner;
class TvMain;
class TvUserGlucose;
class TvUserListForm;

struct TStartupViews
{
    TvMain* Main = nullptr;
    TvUserListForm* List = nullptr;
    TvUserGlucose* Page = nullptr;
};

// Adds TvMain (the first window, so the main window), then the embedded views, to AOwner. The
// layouts dock the chart and statistics views only when they are docked themselves, and the
// readings page docks the logbook and a layout, so it comes after all of them.
TStartupViews AddStartupViews(TvFormOwner& AOwner);

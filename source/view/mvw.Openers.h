#pragma once
// View models open their windows through callbacks that the view layer sets: a view model knows
// no form class. Set after the start-up forms exist, cleared (and the windows freed) before the
// forms go.
void InstallDialogOpeners();
void RemoveDialogOpeners();

#pragma once

#include "view/mvw.vForm.h"

class TvmMain;

// The main window: the first window of the program, on the task bar; closing it ends the program.
class TvMain : public Tv<TvmMain, TvFormMainWindow>
{
    Q_OBJECT
public:
    explicit TvMain(QWidget* parent = nullptr);
    ~TvMain() override;

    // Tells the person of a failure reported by the view model (a box that does not block).
    void ShowFailure(const QString& AText, const QString& AReason);

protected:
    // After the first show, with the event loop running: looks for attached meters.
    void FormFirstShow() override;
    // Closing the main window ends the program, even while a window without owner is open.
    void FormClose() override;
};

// The global of the unit, set while the main window exists.
extern TvMain* vMain;

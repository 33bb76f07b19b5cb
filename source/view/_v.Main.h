#pragma once

#include <QMainWindow>

// The main window: the first window of the program, on the task bar; closing it ends the program.
class TvMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TvMain(QWidget* parent = nullptr);
    ~TvMain() override;

    // Tells the person of a failure reported by the view model (a box that does not block).
    void ShowFailure(const QString& AText, const QString& AReason);

protected:
    // The first show looks for attached meters.
    void showEvent(QShowEvent* event) override;

private:
    bool FShown = false;
};

// The global of the unit, set while the main window exists.
extern TvMain* vMain;

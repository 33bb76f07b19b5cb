#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

class QMainWindow;

// Keeps every window of the program out of reach while the login is asked for. A modal prompt
// stops only the window system's clicks and keys; a screen reader's actions and events sent to a
// control directly would still reach it. So the main window's content and every other top-level
// window are disabled, and Release gives back each the state it had. The main window itself stays
// enabled: the prompt is its child and must take input.
class TvMainLockout
{
public:
    void Lock(QMainWindow* AMain);
    void Release();

private:
    void Disable(QWidget* AWidget);

    std::vector<QPointer<QWidget>> FDisabled;
    bool FLocked = false;
};

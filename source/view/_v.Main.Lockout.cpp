#include "view/_v.Main.Lockout.h"

#include <QApplication>
#include <QMainWindow>

void TvMainLockout::Lock(QMainWindow* AMain)
{
    if (FLocked)
        return;
    FLocked = true;
    Disable(AMain->centralWidget());
    // The pages and views not docked yet are hidden windows of their own, reachable all the same.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != AMain)
            Disable(window);
}

void TvMainLockout::Release()
{
    for (const QPointer<QWidget>& widget : FDisabled)
        if (widget)
            widget->setEnabled(true);
    FDisabled.clear();
    FLocked = false;
}

void TvMainLockout::Disable(QWidget* AWidget)
{
    // A widget disabled on its own stays so afterwards.
    if (!AWidget || !AWidget->isEnabled())
        return;
    AWidget->setEnabled(false);
    FDisabled.emplace_back(AWidget);
}

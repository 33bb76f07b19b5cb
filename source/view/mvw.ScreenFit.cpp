#include "view/mvw.ScreenFit.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QRect ScreenRoom(const QWidget* AWindow)
{
    const QScreen* screen = AWindow ? AWindow->window()->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QSize FrameExtra(const QWidget* AWindow)
{
    const QWidget* window = AWindow->window();
    return window->frameGeometry().size() - window->size();
}

bool LiesOnScreen(const QWidget* AWindow)
{
    return ScreenRoom(AWindow).contains(AWindow->window()->frameGeometry());
}

void FitAndCentreOnScreen(QWidget* AWindow, QSize AFrameAtLeast)
{
    QWidget* window = AWindow->window();
    const QRect room = ScreenRoom(window);
    if (room.isEmpty())
        return;
    // The layout's least size must be known before the window is narrowed.
    window->ensurePolished();
    if (QLayout* layout = window->layout())
        layout->activate();
    const QSize known = FrameExtra(window);
    const QSize allowed = room.size() - known.expandedTo(AFrameAtLeast);
    // resize() keeps the window at least as large as its layout needs.
    window->resize(window->size().boundedTo(allowed));
    const QSize frame = window->size() + known;
    // move() places the frame's top-left corner.
    window->move(room.x() + std::max(0, (room.width() - frame.width()) / 2),
                 room.y() + std::max(0, (room.height() - frame.height()) / 2));
}

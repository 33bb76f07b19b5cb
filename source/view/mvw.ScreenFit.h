#pragma once
// Keeping a top-level window on the screen it opens on: small screens (1024 x 768) and long
// translations must leave nothing of a window off the screen.
#include <QRect>
#include <QSize>

class QWidget;

// The room a top-level window has: the available geometry of its screen (the primary screen
// before the window has one of its own); empty without any screen.
QRect ScreenRoom(const QWidget* AWindow);

// What the window system adds around the window (title bar, borders), as far as it is known: a
// window not shown yet has no frame.
QSize FrameExtra(const QWidget* AWindow);

// Whether the window, frame included, lies whole in the room of its screen.
bool LiesOnScreen(const QWidget* AWindow);

// Narrows and lowers the window so that it, frame included, fits the room of its screen, never
// below what its layout needs; only then centres it there. AFrameAtLeast is what the window allows
// for its frame when the window system's own is smaller or not known yet. A window larger than
// the room anyway keeps its top-left corner in the room.
void FitAndCentreOnScreen(QWidget* AWindow, QSize AFrameAtLeast = QSize());

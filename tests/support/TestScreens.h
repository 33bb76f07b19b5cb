#pragma once
// The screens of the test programs' offscreen platform, side by side. The primary one is the
// platform's own default, so a window that does not ask for a screen opens as it always has; the
// others are the screen sizes every window and dialog must fit.
#include <QGuiApplication>
#include <QScreen>
#include <QString>

struct TTestScreen
{
    const char* Name;
    int X;
    int Width;
    int Height;
};

inline constexpr TTestScreen kTestScreens[] = {
    {"Primary", 0, 800, 800},
    {"Screen1024x768", 800, 1024, 768},
    {"Screen1280x800", 1824, 1280, 800},
};

// The test screen of that size; none when the platform was started without the test screens.
inline QScreen* TestScreen(int AWidth, int AHeight)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->geometry().size() == QSize(AWidth, AHeight) && screen->name() != QLatin1String("Primary"))
            return screen;
    return nullptr;
}

#include "support/ScreenSize.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>

// Qt's platform interface announces screen changes through this class. Its header is not
// installed; the two functions used here are exported by Qt Gui.
class QWindowSystemInterface
{
public:
    static void handleScreenGeometryChange(QScreen* screen, const QRect& newGeometry, const QRect& newAvailableGeometry);
    static bool flushWindowSystemEvents(QEventLoop::ProcessEventsFlags flags);
};

TScreenSize::TScreenSize(QSize ASize, int APanel)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    FGeometry = screen->geometry();
    FAvailable = screen->availableGeometry();
    const QRect geometry(QPoint(0, 0), ASize);
    Announce(geometry, geometry.adjusted(0, 0, 0, -APanel));
}

TScreenSize::~TScreenSize() { Announce(FGeometry, FAvailable); }

QRect TScreenSize::Room() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

void TScreenSize::Announce(const QRect& AGeometry, const QRect& AAvailable)
{
    QWindowSystemInterface::handleScreenGeometryChange(QGuiApplication::primaryScreen(), AGeometry, AAvailable);
    QWindowSystemInterface::flushWindowSystemEvents(QEventLoop::AllEvents);
}

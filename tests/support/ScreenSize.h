#pragma once
// A primary screen of a chosen size on the offscreen platform, for as long as the object lives:
// the screen's geometry and the room a desktop panel leaves (its available geometry) change as the
// window system would announce them, and the former ones come back at the end.
#include <QRect>
#include <QSize>

class TScreenSize
{
public:
    // APanel pixels at the bottom of the screen belong to a desktop panel.
    explicit TScreenSize(QSize ASize, int APanel = 0);
    ~TScreenSize();
    TScreenSize(const TScreenSize&) = delete;
    TScreenSize& operator=(const TScreenSize&) = delete;

    // The room windows have: the available geometry.
    QRect Room() const;

private:
    static void Announce(const QRect& AGeometry, const QRect& AAvailable);
    QRect FGeometry;
    QRect FAvailable;
};

// The screen sizes a window must fit: a 1024 x 768 screen with a panel, and 1280 x 800.
inline const QSize kSmallScreens[] = {QSize(1024, 768), QSize(1280, 800)};

#pragma once

#include <QIcon>

#include <vector>

// The event pictures of the logbook, 24 x 24: 0 pre-meal (a whole apple), 1 post-meal (a bitten
// apple), 2 control solution (a vial).
std::vector<QIcon> LogbookEventIcons();

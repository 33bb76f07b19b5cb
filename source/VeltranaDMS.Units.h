#pragma once

#include "framework/mUnits.h"

#include <vector>

// The program's own units in the order of their initialisation; they are finalised in reverse.
std::vector<TUnit> ProgramUnits();

#pragma once
// A test fixture's router handlers: taken off the router when the fixture ends (or at End, for a
// fixture that ends the router itself), and then checked to be gone, so that a removal that misses
// one fails the test instead of leaving a handler behind.
#include "framework/mRouterSubscriptions.h"

#include <gtest/gtest.h>

class TFixtureSubscriptions : public TRouterSubscriptions
{
public:
    ~TFixtureSubscriptions() { End(); }
    void End()
    {
        TRouterSubscriptions::End();
        EXPECT_FALSE(OnRouter()) << "the router still holds a handler of the fixture";
    }
};

#pragma once
// A test fixture's router handlers: taken off the router when the fixture ends (or at End, for a
// fixture that ends the router itself), and then checked to be gone, so that a removal that misses
// one fails the test instead of leaving a handler behind.
#include "framework/mRouterSubscriptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

class TFixtureSubscriptions : public TRouterSubscriptions
{
public:
    ~TFixtureSubscriptions() { End(); }
    void End()
    {
        TRouterSubscriptions::End();
        EXPECT_FALSE(OnRouter()) << "the router still holds a handler of the fixture";
    }

    // Answers AKey in place of the program's executor until the fixture ends, then puts the
    // program's back; not when its owner has ended meanwhile, as its closure would outlive it.
    template <class K, class F>
        requires RouterKeySentBy<K, TCallKind::Excute>
    void StandIn(const K& AKey, F AFunc)
    {
        const std::weak_ptr<std::function<bool()>> program = MsgRouter->Executor(AKey);
        if (const TMsgFunc held = program.lock())
            MsgRouter->RemoveHandler(AKey, held);
        // End takes the latest step first: the stand-in is off before the program's comes back.
        AtEnd([AKey, program](TMsgRouter<QString>& ARouter) {
            if (const TMsgFunc held = program.lock(); held && !ARouter.HasExecutor(AKey))
                ARouter.On(AKey, held);
        });
        On(AKey, std::move(AFunc));
    }
};

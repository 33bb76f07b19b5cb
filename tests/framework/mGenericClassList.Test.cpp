/*
 * Tests a registry that owns at most one instance per class name, keyed by the instance's own
 * class name rather than by any base class. Add takes ownership of the instance. Get<T> returns
 * the stored pointer for T's key. Remove, either by type or by key string, frees the instance, and
 * destroying the registry frees whatever is left. The tests also pin the exception class and
 * message for each failure, and check that BeforeDestruction runs before the destructor on every
 * way an instance is freed.
 */
#include "framework/mGenericClassList.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Counts destructor runs of the counting classes; SetUp resets it so each test starts from zero.
int gFreed = 0;

class TvmMain : public TObject
{
public:
    ~TvmMain() override { ++gFreed; }
};
class TvmGlucose : public TObject
{
public:
    ~TvmGlucose() override { ++gFreed; }
};
// Inherits the counting destructor, so freeing a chart also raises gFreed.
class TvmGlucoseChart : public TvmGlucose {};
// Never added anywhere; it exists only to trigger the unregistered-lookup error.
class TvmAbout : public TObject {};

struct GenericClassListTest : ::testing::Test
{
    void SetUp() override { gFreed = 0; }
};

TEST_F(GenericClassListTest, GetReturnsTheInstanceAdded)
{
    TGenericClassList list;
    auto owned = std::make_unique<TvmMain>();
    TvmMain* added = owned.get();
    list.Add(std::move(owned));
    EXPECT_EQ(list.Get<TvmMain>(), added);
    EXPECT_EQ(list.Get<TvmMain>(), added);
    EXPECT_EQ(TGenericClassList::KeyOf<TvmMain>(), "TvmMain");
    EXPECT_EQ(added->ClassName(), "TvmMain");
}

TEST_F(GenericClassListTest, DerivedClassIsFoundOnlyUnderItsOwnName)
{
    TGenericClassList list;
    list.Add(std::make_unique<TvmGlucoseChart>());
    EXPECT_TRUE(list.Contains("TvmGlucoseChart"));
    // The chart is stored under "TvmGlucoseChart", so a lookup by its base class's key fails.
    EXPECT_THROW(list.Get<TvmGlucose>(), EGenricItemNotRegistered);

    // The base class may be registered beside it as an instance of its own.
    list.Add(std::make_unique<TvmGlucose>());
    // The cast lets pointers of two different types be compared, showing the two registrations are
    // distinct objects.
    EXPECT_NE(static_cast<TvmGlucose*>(list.Get<TvmGlucoseChart>()), list.Get<TvmGlucose>());
    list.Remove<TvmGlucose>();
    // Only the removed base instance has been freed; the chart is still owned.
    EXPECT_EQ(gFreed, 1);
    EXPECT_NO_THROW(list.Get<TvmGlucoseChart>());
}

TEST_F(GenericClassListTest, Errors)
{
    struct Case
    {
        const char* name;
        std::function<void(TGenericClassList&)> action;
        const char* className;
        const char* message;
    };
    // Every case starts from a list already holding one TvmMain, so the second Add is a duplicate
    // and Remove<TvmMain> has something to remove.
    const Case cases[] = {
        {"nil instance", [](TGenericClassList& l) { l.Add(std::unique_ptr<TvmMain>()); },
         "EArgumentNilException", "Cannot add a nil instance"},
        {"second instance of a class", [](TGenericClassList& l) { l.Add(std::make_unique<TvmMain>()); },
         "EGenericAlreadyRegistered", "Genric Item already registered"},
        {"unregistered class", [](TGenericClassList& l) { l.Get<TvmAbout>(); },
         "EGenricItemNotRegistered", "Genric Item TvmAbout not registered"},
        {"removed class", [](TGenericClassList& l) { l.Remove<TvmMain>(); l.Get<TvmMain>(); },
         "EGenricItemNotRegistered", "Genric Item TvmMain not registered"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGenericClassList list;
        list.Add(std::make_unique<TvmMain>());
        try {
            c.action(list);
            // Reached only if the action returned without throwing.
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.ClassName(), c.className);
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

TEST_F(GenericClassListTest, RefusedInstanceStaysWithCallerAndFirstStaysRegistered)
{
    TGenericClassList list;
    auto first = std::make_unique<TvmMain>();
    TvmMain* registered = first.get();
    list.Add(std::move(first));
    auto second = std::make_unique<TvmMain>();
    EXPECT_THROW(list.Add(std::move(second)), EGenericAlreadyRegistered);
    // On refusal the caller's unique_ptr still owns its object, and gFreed of 0 shows neither
    // instance was destroyed.
    ASSERT_TRUE(second);
    EXPECT_EQ(list.Get<TvmMain>(), registered);
    EXPECT_EQ(gFreed, 0);
}

TEST_F(GenericClassListTest, RemoveFreesOnceAndDestroyFreesTheRest)
{
    {
        TGenericClassList list;
        list.Add(std::make_unique<TvmMain>());
        list.Add(std::make_unique<TvmGlucose>());
        list.Remove<TvmMain>();
        EXPECT_EQ(gFreed, 1);
        // Removing an absent class neither throws nor frees a second time.
        list.Remove<TvmMain>();
        EXPECT_EQ(gFreed, 1);
        EXPECT_EQ(list.Count(), 1);
    }
    // Leaving the scope destroys the list, which frees the remaining TvmGlucose: 1 + 1 = 2.
    EXPECT_EQ(gFreed, 2);
}

// The registry's owners (view models) end what their members' closures are used by before any of
// their destructors runs, on either way out of the registry.
TEST_F(GenericClassListTest, BeforeDestructionRunsBeforeTheDestructorsOnEveryFreeing)
{
    // Writes the hook call and the destructor into the shared event list, so their order can be
    // compared.
    struct TOrdered : TObject
    {
        explicit TOrdered(QStringList& AEvents) : Events(AEvents) {}
        ~TOrdered() override { Events << "destroyed"; }
        void BeforeDestruction() override { Events << "before"; }
        QStringList& Events;
    };
    const struct
    {
        const char* name;
        std::function<void(std::unique_ptr<TGenericClassList>&)> free;
    } cases[] = {
        {"removed", [](std::unique_ptr<TGenericClassList>& l) { l->Remove<TOrdered>(); }},
        {"removed by key",
            [](std::unique_ptr<TGenericClassList>& l) { l->Remove(TGenericClassList::KeyOf<TOrdered>()); }},
        {"registry freed", [](std::unique_ptr<TGenericClassList>& l) { l.reset(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList events;
        auto list = std::make_unique<TGenericClassList>();
        list->Add(std::make_unique<TOrdered>(events));
        EXPECT_TRUE(events.isEmpty());
        // Frees the single instance in one of three ways: by type, by key string, or by destroying
        // the whole registry.
        c.free(list);
        EXPECT_EQ(events, (QStringList{"before", "destroyed"}));
    }
}

} // namespace

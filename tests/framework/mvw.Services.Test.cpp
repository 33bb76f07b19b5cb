/*
 * Tests the start and shutdown of the shared services and the unit table. The services test checks
 * that a second ServicesInitialize keeps the lists the first one built, and that ServicesFinalize
 * clears MsgRouter, VMList and ServiceList. It also checks that view models are freed before
 * services, using the destructor journal gFreed. The unit table tests log each unit's initialise
 * and finalise into a journal. They check that finalising runs in reverse order, skips units that
 * never started, runs each finaliser once, and accepts units with no work.
 */
#include "framework/mUnits.h"
#include "framework/mvw.Services.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Destructor journal shared by the test classes; it is cleared just before ServicesFinalize so
// only the shutdown order is compared.
QStringList gFreed;

class TvmMain : public TObject
{
public:
    ~TvmMain() override
    {
        // A view model going down still finds the router (it is freed after the view models).
        gFreed << QString("TvmMain router=%1").arg(MsgRouter ? "yes" : "no");
    }
};
class TDeviceSocket : public TObject
{
public:
    ~TDeviceSocket() override { gFreed << "TDeviceSocket"; }
};

TEST(ServicesTest, InitialiseCreatesOnceFinaliseFreesAll)
{
    ServicesInitialize();
    ASSERT_TRUE(MsgRouter && VMList && ServiceList);
    TGenericClassList* vms = VMList.get();
    VMList->Add(std::make_unique<TvmMain>());
    ServiceList->Add(std::make_unique<TDeviceSocket>());
    ServicesInitialize();
    // Comparing pointers shows the second ServicesInitialize kept the list it found instead of
    // building a new one.
    EXPECT_EQ(VMList.get(), vms);
    EXPECT_NO_THROW(VMList->Get<TvmMain>());

    gFreed.clear();
    ServicesFinalize();
    EXPECT_FALSE(MsgRouter || VMList || ServiceList);
    EXPECT_EQ(gFreed, QStringList({"TvmMain router=no", "TDeviceSocket"}));
}

TEST(UnitTableTest, FinalisesInExactlyTheReverseOrder)
{
    struct Case { const char* name; int throwingUnit; const char* journal; };
    const Case cases[] = {
        {"all initialise", -1, "+a +b +c -c -b -a"},
        {"second unit fails", 1, "+a !b -a"},
        {"first unit fails", 0, "!a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList journal;
        std::vector<TUnit> units;
        int index = 0;
        for (const char* name : {"a", "b", "c"}) {
            const QString n = name;
            // index++ runs for every name, so a is 0, b is 1 and c is 2; a throwingUnit of -1
            // matches none and every unit starts.
            const bool fails = index++ == c.throwingUnit;
            // n and fails are captured by value because they die with the loop body, long before
            // Initialize calls the lambdas; only the journal is captured by reference.
            units.push_back({name, [&journal, n, fails] {
                                 if (fails) {
                                     journal << "!" + n;
                                     throw Exception("failed");
                                 }
                                 journal << "+" + n;
                             },
                             [&journal, n] { journal << "-" + n; }});
        }
        {
            // The table lives only in this block, so finalising done by its destructor is in the
            // journal before the check: with b failing, a alone has started, so the journal reads
            // "+a !b -a".
            TUnitTable table(units);
            try {
                table.Initialize();
            } catch (const Exception&) {
            }
        }
        EXPECT_EQ(journal.join(' '), c.journal);
    }
}

TEST(UnitTableTest, UnitsWithoutWorkAndRepeatedFinalise)
{
    int finals = 0;
    // Empty callables are units without work; the count shows the second Finalize does not run x's
    // finaliser again.
    TUnitTable table({{"process helpers", {}, {}}, {"x", {}, [&] { ++finals; }}});
    table.Initialize();
    table.Finalize();
    table.Finalize();
    EXPECT_EQ(finals, 1);
}

} // namespace

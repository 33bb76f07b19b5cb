/*
 * Tests how TPrinters finds a stored printer name. A name matches an installed one with or without
 * its ampersands, and an unknown name selects the default printer while SelectPrinter returns
 * false.
 */
#include "platform/Printers.h"

#include <gtest/gtest.h>

TEST(Printers, NamesWithAmpersandsAreFoundAgainWithoutThem)
{
    TPrinters printers;
    printers.Printers = {"Office", "R&D Laser", "Front desk"};
    printers.DefaultIndex = 2;
    const struct { const char* stored; bool found; const char* selected; } cases[] = {
        {"R&D Laser", true, "R&D Laser"},
        {"RD Laser", true, "R&D Laser"},   // as the name is stored
        {"Office", true, "Office"},
        {"Gone", false, "Front desk"},    // no longer installed: the default printer
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(printers.SelectPrinter(c.stored), c.found);
        EXPECT_EQ(printers.PrinterName(), c.selected);
    }
    // With no printers and no default, nothing is selected and the name is empty.
    printers.Printers.clear();
    printers.DefaultIndex = -1;
    EXPECT_FALSE(printers.SelectPrinter("Office"));
    EXPECT_EQ(printers.PrinterName(), "");
}

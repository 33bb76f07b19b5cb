/*
 * Checks TParams against the running test binary: name, slash-ended directory, full path, argument
 * count without the program, and empty text for out-of-range indices.
 */
#include "model/mParams.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

TEST(TParams, DescribeTheRunningProgram)
{
    EXPECT_EQ(TParams::ExeName(), "test_model");
    EXPECT_TRUE(TParams::ExePath().endsWith('/'));
    EXPECT_EQ(TParams::ExePath() + TParams::ExeName(), TParams::FullPath());
    EXPECT_EQ(TParams::GetCount(), QCoreApplication::arguments().size() - 1);
    EXPECT_EQ(TParams::GetItems(-1), "");
    EXPECT_EQ(TParams::GetItems(TParams::GetCount() + 1), "");
}

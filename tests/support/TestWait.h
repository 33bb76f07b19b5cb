#pragma once
// How long a test waits for something that is to happen. Long enough for a loaded 2-core machine
// running the sanitizer build with every test program at once; a wait returns as soon as what it
// waits for holds, so only a test that fails waits this long. A wait that checks that something
// does not happen within a time keeps its own, shorter time.
constexpr int kTestWaitMs = 30000;
// A whole run of a program a test starts (the program itself, a tool, or this test program once
// more), from its start to its end.
constexpr int kTestRunWaitMs = 6 * kTestWaitMs;

// SIGTERM ends the reader whether or not its window's thread gets back to the event loop:
// the orderly close when it does, the watchdog's last save and exit when it does not.

#include <gtest/gtest.h>

#include <filesystem>

#include "RunProcess.h"
#include "TempDir.h"

TEST(SignalWatchdog, SigtermEndsTheProgramAndSavesWhateverTheWindowsThreadDoes) {
#ifndef BUSY_WINDOW_PATH
    GTEST_SKIP() << "built without the window";
#else
    vlmtest::TempDir dir;
    const struct {
        const char* mode;
        int exitCode;
        bool watchdogSpoke;
    } cases[] = {
        {"idle", 0, false}, // the event loop closes in order; the writer's end saves
        {"busy", 1, true},  // stuck: the watchdog saves and ends it
    };
    for (const auto& c : cases) {
        const std::string marker = dir.File(std::string(c.mode) + ".saved");
        // The limit only catches a hang: the child sleeps two minutes when nothing ends it.
        const vlmtest::ProcessResult result =
            vlmtest::RunProcess(BUSY_WINDOW_PATH, {c.mode, marker}, "", 60);
        EXPECT_FALSE(result.timedOut) << c.mode;
        EXPECT_EQ(result.exitCode, c.exitCode) << c.mode << ": " << result.err;
        EXPECT_EQ(vlmtest::ReadFile(marker), "saved\n") << c.mode;
        EXPECT_EQ(result.err.find("did not close in time") != std::string::npos, c.watchdogSpoke)
            << c.mode << ": " << result.err;
    }
#endif
}

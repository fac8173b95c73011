// The desktop program where no display can be reached: a message and status 1, never a signal.
#include <gtest/gtest.h>

#include <string>

#include "faults/fault_support.h"

namespace {

#ifdef FOLKRIN_EXE
TEST(NoDisplay, TheDesktopProgramSaysSoAndEndsWithStatusOne) {
    const std::vector<std::vector<std::string>> envs = {
        {"-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", "DISPLAY=:97"},
        {"-u", "WAYLAND_DISPLAY", "-u", "DISPLAY", "QT_QPA_PLATFORM=xcb"},
        {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM"},
    };
    for (const std::vector<std::string>& env : envs) {
        std::vector<std::string> argv{"/usr/bin/env"};
        argv.insert(argv.end(), env.begin(), env.end());
        argv.push_back(FOLKRIN_EXE);
        const ProgramResult r = RunProgram(argv);
        EXPECT_EQ(r.status, 1) << env.back() << "\n" << r.err;  // -2 would be an end by a signal
        EXPECT_NE(r.err.find("folkrin: no display can be reached"), std::string::npos) << r.err;
    }
}
#endif

}  // namespace

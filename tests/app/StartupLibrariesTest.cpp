#include <gtest/gtest.h>

#include <string>

#include "ZelvoProcess.h"

// zelvo starts without the window's and sound's libraries (the window program has them) and
// without the HTTP client's, which is opened on the first transfer.
TEST(StartupLibraries, ZelvoStartsWithoutWindowSoundOrHttpLibraries) {
    const Result r = Zelvo("LD_TRACE_LOADED_OBJECTS=1", "--headless");
    ASSERT_EQ(r.code, 0) << r.out;
    ASSERT_NE(r.out.find("libc.so"), std::string::npos) << r.out;
    for (const char* lib : {"libSDL2", "libepoxy", "libfreetype", "libcurl", "libssl"})
        EXPECT_EQ(r.out.find(lib), std::string::npos) << lib << " is loaded at start:\n" << r.out;
}

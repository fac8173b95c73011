// The standard output and error as C++ streams over C's stdio: what is written arrives whole and in
// order with C's own output to the same file, and a write that fails marks the stream bad.
#include "platform/base/stdio_stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string ContentOf(std::FILE* f) {
    std::rewind(f);
    std::string text;
    char buf[256];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    return text;
}

}  // namespace

TEST(StdioStream, WritesInOrderWithTheFilesOwnOutput) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    {
        StdioStream out(f);
        out << "name " << 12 << ' ' << 2.5 << '\n';
        std::fputs("from C\n", f);
        const std::string big(100000, 'x');
        out.write(big.data(), static_cast<std::streamsize>(big.size()));
        out.put('!') << std::flush;
        EXPECT_TRUE(out.good());
    }
    EXPECT_EQ(ContentOf(f), "name 12 2.5\nfrom C\n" + std::string(100000, 'x') + "!");
    std::fclose(f);
}

#ifndef _WIN32
TEST(StdioStream, AFailedWriteMarksTheStreamBad) {
    std::FILE* f = std::fopen("/dev/full", "w");
    ASSERT_NE(f, nullptr);
    StdioStream out(f);
    out << std::string(10000, 'x') << std::flush;
    EXPECT_TRUE(out.bad());
    std::fclose(f);
}
#endif

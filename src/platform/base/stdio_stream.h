// The program's standard output and error as C++ streams, written through C's stdio.
//
// The programs do not include <iostream>: every file that includes it makes the program build the
// eight standard streams and their locales at its start (about 0.3 MiB of the C++ library's pages
// touched), also in a run that never writes to them, as the desktop program's. A StdioStream costs
// nothing until it is made.
#pragma once

#include <cstdio>
#include <ostream>
#include <streambuf>

class StdioStream : public std::ostream {
public:
    // Writes to the file (stdout, stderr), through its own buffering: what is written mixes in order
    // with C's output to the same file. A failed write sets badbit, as for any stream.
    explicit StdioStream(std::FILE* pFile);
    StdioStream(const StdioStream&) = delete;
    StdioStream& operator=(const StdioStream&) = delete;

private:
    class Buffer : public std::streambuf {
    public:
        explicit Buffer(std::FILE* pFile) : m_pFile(pFile) {}

    protected:
        int_type overflow(int_type ch) override;
        std::streamsize xsputn(const char* s, std::streamsize n) override;
        int sync() override;

    private:
        std::FILE* m_pFile;
    };
    Buffer m_buffer;
};

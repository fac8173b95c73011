/*
 * Passes stream output straight to C's stdio; with no put area set, single characters go through
 * overflow.
 */
#include "platform/base/stdio_stream.h"

// The base is built before m_buffer, so it starts with null; rdbuf then attaches the buffer and
// clears badbit.
StdioStream::StdioStream(std::FILE* pFile) : std::ostream(nullptr), m_buffer(pFile) { rdbuf(&m_buffer); }

StdioStream::Buffer::int_type StdioStream::Buffer::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return std::fflush(m_pFile) == 0 ? traits_type::not_eof(ch) : ch;
    return std::fputc(traits_type::to_char_type(ch), m_pFile) == EOF ? traits_type::eof() : ch;
}

std::streamsize StdioStream::Buffer::xsputn(const char* s, std::streamsize n) {
    // A count short of n makes the stream's write set badbit.
    return n <= 0 ? 0 : static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<size_t>(n), m_pFile));
}

int StdioStream::Buffer::sync() { return std::fflush(m_pFile) == 0 ? 0 : -1; }

// The messages of the command-line programs as they go to the standard error, which is often a
// terminal: a control character (C0 but the line break, DEL, and C1 written in UTF-8) of a file's name
// or text shows as "?", so that no file sends a command to the terminal. Every other byte passes as
// it is.
#pragma once

#include <functional>
#include <ostream>
#include <streambuf>

class CMessageFilter : public std::streambuf {
public:
    explicit CMessageFilter(std::streambuf* pTarget) : m_pTarget(pTarget) {}
    ~CMessageFilter() override { Flush(); }
    CMessageFilter(const CMessageFilter&) = delete;
    CMessageFilter& operator=(const CMessageFilter&) = delete;

protected:
    int_type overflow(int_type ch) override;
    int sync() override;

private:
    bool Put(char c) { return !traits_type::eq_int_type(m_pTarget->sputc(c), traits_type::eof()); }
    void Flush();

    std::streambuf* m_pTarget;
    bool m_bLead = false;  // a 0xC2 byte waits for the next one
};

// Runs a command whose messages go to err through the filter; returns the command's status.
int RunWithMessageFilter(std::ostream& err, const std::function<int(std::ostream& messages)>& command);

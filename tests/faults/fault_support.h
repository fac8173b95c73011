// What the fault tests share: a file-size limit for a scope, a probe of the largest allocation, a
// child process with a deadline (for anything that might block), running a program, and records
// with enough bytes to make a save span several writes.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <csignal>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "model/npc.h"

// Lowers the soft file-size limit of this process to nBytes and ignores SIGXFSZ, so that a write
// beyond the limit fails with EFBIG as on a full disk; both are put back at the end of the scope.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t nBytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit m_old {};
    struct sigaction m_oldAction {};
};

// The largest single allocation through operator new since the last reset (in this test program).
void ResetLargestAllocation();
size_t LargestAllocation();

// Starts fn in a child process and returns the child's id at once (the caller waits for it). The exit
// status is fn's return value, or 4 when fn throws. Throws std::runtime_error when fork fails.
pid_t StartChild(const std::function<int()>& fn);

// Runs fn in a child process; its return value is the exit status. Returns the status, or -1 when
// the child did not end within nSeconds (it is then killed), or -2 when it ended by a signal.
int RunInChild(const std::function<int()>& fn, int nSeconds);

struct ProgramResult {
    int status = -1;  // exit status; -1 timed out; -2 ended by a signal
    std::string out;
    std::string err;
};
// Runs a program with arguments; stdin gets the given bytes. A file-size limit applies to the child
// only when nFileSizeLimit is not zero.
ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string& input = {}, rlim_t nFileSizeLimit = 0,
                         int nSeconds = 20);

// A record whose texts fill about nBytes, so that its save is that large.
void FillRecord(CNPC& npc, size_t nBytes, char fill);
// The .npc bytes of a record, through the archive in memory.
std::string RecordBytes(CNPC& npc);

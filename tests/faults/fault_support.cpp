#include "faults/fault_support.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <thread>

#include "platform/base/archive.h"
#include "platform/base/file.h"

FileSizeLimit::FileSizeLimit(rlim_t nBytes) {
    if (::getrlimit(RLIMIT_FSIZE, &m_old) != 0) throw std::runtime_error("getrlimit failed");
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    if (::sigaction(SIGXFSZ, &ignore, &m_oldAction) != 0) throw std::runtime_error("sigaction failed");
    struct rlimit lowered = m_old;
    lowered.rlim_cur = nBytes;
    if (::setrlimit(RLIMIT_FSIZE, &lowered) != 0) throw std::runtime_error("setrlimit failed");
}

FileSizeLimit::~FileSizeLimit() {
    (void)::setrlimit(RLIMIT_FSIZE, &m_old);
    (void)::sigaction(SIGXFSZ, &m_oldAction, nullptr);
}

namespace {
std::atomic<size_t> g_nLargest{0};

void Note(size_t n) {
    size_t seen = g_nLargest.load();
    while (n > seen && !g_nLargest.compare_exchange_weak(seen, n)) {
    }
}
}  // namespace

void ResetLargestAllocation() { g_nLargest = 0; }
size_t LargestAllocation() { return g_nLargest.load(); }

void* operator new(size_t n) {
    Note(n);
    void* p = std::malloc(n != 0 ? n : 1);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void* operator new[](size_t n) {
    Note(n);
    void* p = std::malloc(n != 0 ? n : 1);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

// Waits for the child until the deadline; kills it when it is still running then.
int WaitWithDeadline(pid_t pid, int nSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(nSeconds);
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            return -2;
        }
        if (r < 0 && errno != EINTR) return -2;
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            (void)::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string ReadAll(int fd) {
    std::string data;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        data.append(buf, static_cast<size_t>(n));
    }
    return data;
}

}  // namespace

pid_t StartChild(const std::function<int()>& fn) {
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        int status = 3;
        try {
            status = fn();
        } catch (...) {
            status = 4;
        }
        ::_exit(status);
    }
    return pid;
}

int RunInChild(const std::function<int()>& fn, int nSeconds) { return WaitWithDeadline(StartChild(fn), nSeconds); }

ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string& input, rlim_t nFileSizeLimit,
                         int nSeconds) {
    int in[2], out[2], err[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
        if (nFileSizeLimit != 0) {
            struct rlimit rl {};
            ::getrlimit(RLIMIT_FSIZE, &rl);
            rl.rlim_cur = nFileSizeLimit;
            ::setrlimit(RLIMIT_FSIZE, &rl);
        }
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // Feed stdin and collect both outputs in threads, so that no pipe fills up and blocks.
    std::thread feeder([&] {
        size_t done = 0;
        while (done < input.size()) {
            const ssize_t n = ::write(in[1], input.data() + done, input.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        ::close(in[1]);
    });
    ProgramResult result;
    std::thread errReader([&] { result.err = ReadAll(err[0]); });
    std::thread outReader([&] { result.out = ReadAll(out[0]); });
    result.status = WaitWithDeadline(pid, nSeconds);
    feeder.join();
    errReader.join();
    outReader.join();
    ::close(out[0]);
    ::close(err[0]);
    return result;
}

void FillRecord(CNPC& npc, size_t nBytes, char fill) {
    const size_t each = nBytes / 4;
    npc.SetStreetName("Gutter Prophet");
    npc.SetDescription(std::string(each, fill));
    npc.SetSkills(std::string(each, static_cast<char>(fill + 1)));
    npc.SetGear(std::string(each, static_cast<char>(fill + 2)));
    npc.SetPowers(std::string(each, static_cast<char>(fill + 3)));
    npc.SetStat(statBody, valNatural, 7);
    npc.SetDamage(damagePhysical, 4);
}

std::string RecordBytes(CNPC& npc) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    npc.Serialize(ar);
    ar.Close();
    return file.GetData();
}

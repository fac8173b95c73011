// A test shim preloaded into a program (LD_PRELOAD): its fsync calls go on to the system's, but the
// one numbered FOLKRIN_PAUSE_AT_FSYNC (1 for the first) first creates the file FOLKRIN_PAUSE_MARK and
// then waits up to a minute. A save flushes its temporary file before it renames it over the
// target, so a test that waits for the mark can signal the program while a write is half done.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace {
int g_nCalls = 0;
}

extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    static const Fsync real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    const char* at = std::getenv("FOLKRIN_PAUSE_AT_FSYNC");
    const char* mark = std::getenv("FOLKRIN_PAUSE_MARK");
    if (at != nullptr && mark != nullptr && ++g_nCalls == std::atoi(at)) {
        const int m = ::open(mark, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (m >= 0) ::close(m);
        for (int i = 0; i < 600; ++i) ::usleep(100000);
    }
    return real(fd);
}

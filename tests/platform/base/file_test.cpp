/*
 * Checks CFile on real files in a temporary folder: what a failed open reports, how a save
 * replaces its target, and how reads meet folders, pipes and leased files. A save goes to a
 * temporary file beside the target and takes its place at Close, so the tests compare the folder's
 * entries as well as the bytes. Save drives the whole route through CArchive and CFile, while
 * OpenFailure collects the cause that Open reports without throwing. The umask and the file-size
 * limit belong to the whole process, so the tests that change them restore them before checking
 * results.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "support/temp_folder.h"
#include "platform/base/archive.h"
#include "platform/base/exceptions.h"
#include "platform/base/file.h"

namespace {

// The order of the two closes matters: the archive must hand its bytes to the file before
// file.Close puts the finished file in the target's place. If a step throws, the file is destroyed
// without Close and the target stays as it was.
void Save(const std::string& path, const std::string& bytes) {
    CFile file(CPath::FromUtf8(path), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    ar.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    ar.Close();
    file.Close();
}

#ifndef _WIN32
// Follows symbolic links, as stat does. The mask drops the file-type bits and keeps the
// permission, set-id and sticky bits, so a regular file of mode 0640 gives 0640.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}
#endif

// The error starts with no cause and an empty path, so the name check shows that Open filled it
// in. The name must be the path as the caller gave it, even where that is a symbolic link.
CFileException::Cause OpenFailure(const std::string& path, UINT flags) {
    CFile file;
    CFileException error(CFileException::none, CPath());
    EXPECT_FALSE(file.Open(CPath::FromUtf8(path), flags, &error));
    EXPECT_EQ(error.m_strFileName.Native(), path);
    return error.m_cause;
}

}  // namespace

TEST(File, OpenFailuresNameTheFileAndTheCause) {
    TempFolder dir;
    EXPECT_EQ(OpenFailure(dir.File("missing.npc"), CFile::modeRead), CFileException::fileNotFound);
    // Here the folder is missing, not just the file, so even a create has nowhere to put its
    // temporary file.
    EXPECT_EQ(OpenFailure(dir.File("no/such/folder.npc"), CFile::modeCreate | CFile::modeWrite),
              CFileException::badPath);
    EXPECT_EQ(OpenFailure(dir.Path(), CFile::modeCreate | CFile::modeWrite), CFileException::accessDenied);
    EXPECT_EQ(OpenFailure("", CFile::modeRead), CFileException::badPath);
    // The constructor that takes a path has no error argument, so the same failure arrives as an
    // exception, and its message must name the file.
    try {
        CFile file(CPath::FromUtf8(dir.File("missing.npc")), CFile::modeRead);
        FAIL() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
        EXPECT_NE(e.GetErrorMessage().find("missing.npc"), std::string::npos);
    }
    // None of the failed creates may leave a temporary file behind.
    EXPECT_TRUE(dir.Entries().empty());
}

TEST(File, ReadingAFolderFails) {
    TempFolder dir;
#ifdef _WIN32
    // Windows does not open a folder as a file at all.
    EXPECT_THROW(CFile(CPath::FromUtf8(dir.Path()), CFile::modeRead), CFileException);
    return;
#endif
    // POSIX lets a folder be opened for reading and refuses the read itself, so the constructor
    // stands outside the expectation and must succeed.
    CFile file(CPath::FromUtf8(dir.Path()), CFile::modeRead);
    char buf[16];
    EXPECT_THROW(file.Read(buf, sizeof buf), CFileException);
}

TEST(File, SaveNeverReplacesAnythingButAFile) {
#ifdef _WIN32
    GTEST_SKIP() << "FIFOs are POSIX: Windows has none";
#else
    TempFolder dir;
    const std::string fifo = dir.File("pipe.npc");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // A rename over the FIFO would succeed and turn it into a regular file, so the refusal has to
    // come at the open.
    EXPECT_EQ(OpenFailure(fifo, CFile::modeCreate | CFile::modeWrite), CFileException::invalidFile);
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(dir.Entries(), std::set<std::string>{"pipe.npc"});
#endif
}

TEST(File, ReadOnlyTargetFailsAtOpenAndStaysUnchanged) {
    TempFolder dir;
    const std::string path = dir.File("locked.npc");
    WriteBytes(path, "old content");
    // On POSIX a rename asks for write permission on the folder, not on the file it replaces. A
    // read-only target is therefore protected only by a check of its own when the save opens.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_EQ(OpenFailure(path, CFile::modeCreate | CFile::modeWrite), CFileException::accessDenied);
    EXPECT_EQ(ReadBytes(path), "old content");
    EXPECT_EQ(dir.Entries(), std::set<std::string>{"locked.npc"});
}

TEST(File, SaveReplacesTheTargetOnlyAtClose) {
    TempFolder dir;
    const std::string path = dir.File("c.npc");
    WriteBytes(path, "old content");
    // 0640 differs from the 0644 that a new file gets under the common umask 022, so the check at
    // the end can tell kept permissions from fresh ones.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    CFile file(CPath::FromUtf8(path), CFile::modeCreate | CFile::modeWrite);
    file.Write("new", 3);
    EXPECT_EQ(ReadBytes(path), "old content");
    EXPECT_EQ(dir.Entries().size(), 2u);  // the target and the temporary file beside it
    file.Close();
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_EQ(dir.Entries(), std::set<std::string>{"c.npc"});
#ifndef _WIN32
    EXPECT_EQ(ModeOf(path), 0640u);  // the replaced file keeps its permissions
#endif
}

TEST(File, SaveKeepsTheOwnerWhereTheSystemAllows) {
#ifdef _WIN32
    GTEST_SKIP() << "file owners by user and group number are POSIX";
#else
    if (::geteuid() != 0) GTEST_SKIP() << "changing the owner needs root";
    TempFolder dir;
    const std::string path = dir.File("owned.npc");
    WriteBytes(path, "old");
    // The two numbers differ, so a user and group passed in the wrong order would show.
    ASSERT_EQ(::chown(path.c_str(), 12345, 23456), 0);
    Save(path, "new");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 12345u);
    EXPECT_EQ(st.st_gid, 23456u);
#endif
}

TEST(File, NewFileGetsTheUsualPermissions) {
#ifdef _WIN32
    GTEST_SKIP() << "the umask and permission bits are POSIX";
#else
    TempFolder dir;
    // A fixed umask makes the result the same on each machine: 0666 without the bits of 022 is
    // 0644. A temporary file left at a private mode such as 0600 would fail the check.
    const mode_t old = ::umask(022);
    Save(dir.File("fresh.npc"), "abc");
    ::umask(old);
    EXPECT_EQ(ModeOf(dir.File("fresh.npc")), 0644u);
    EXPECT_EQ(ReadBytes(dir.File("fresh.npc")), "abc");
#endif
}

TEST(File, AbandonedSaveLeavesTheOldFileAndNoTemporary) {
    TempFolder dir;
    const std::string path = dir.File("keep.npc");
    WriteBytes(path, "precious");
    {
        CFile file(CPath::FromUtf8(path), CFile::modeCreate | CFile::modeWrite);
        file.Write("half", 4);
    }  // destroyed without Close, as when an exception unwinds a save
    EXPECT_EQ(ReadBytes(path), "precious");
    EXPECT_EQ(dir.Entries(), std::set<std::string>{"keep.npc"});
    {
        CFile file(CPath::FromUtf8(path), CFile::modeCreate | CFile::modeWrite);
        file.Write("half", 4);
        file.Abort();
        // Checked while the file object still lives, so it is Abort and not the destructor that
        // has removed the temporary file.
        EXPECT_EQ(dir.Entries(), std::set<std::string>{"keep.npc"});
    }
    EXPECT_EQ(ReadBytes(path), "precious");
}

TEST(File, SaveThatFailsPartWayLeavesTheOldFileIntact) {
#ifdef _WIN32
    GTEST_SKIP() << "a file-size limit for a process (setrlimit) is POSIX";
#else
    TempFolder dir;
    const std::string path = dir.File("big.npc");
    const std::string old(1000, 'o');
    WriteBytes(path, old);

    // A file-size limit makes a real write fail part-way, as a full disk would.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit limited = saved;
    // 6000 lies between the 1000 old bytes and the 20000 new ones, so the save can write a part
    // and must then fail. Only the soft limit is lowered: an ordinary process could not raise a
    // lowered hard limit again.
    limited.rlim_cur = 6000;
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with EFBIG instead, so
    // this has to come before the limit is set.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The outcome is kept in variables and checked after the limit is lifted, since the limit
    // would also apply to test output that goes to a file.
    bool bThrown = false;
    CFileException::Cause cause = CFileException::none;
    try {
        Save(path, std::string(20000, 'n'));
    } catch (const CFileException& e) {
        bThrown = true;
        cause = e.m_cause;
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(bThrown);
    EXPECT_EQ(cause, CFileException::diskFull);
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(dir.Entries(), std::set<std::string>{"big.npc"});
#endif
}

TEST(File, SaveThroughASymbolicLinkReplacesTheFileItPointsTo) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need a privilege on Windows";
#else
    TempFolder dir;
    const std::string real = dir.File("real.npc");
    const std::string link = dir.File("link.npc");
    WriteBytes(real, "old");
    ASSERT_EQ(::symlink("real.npc", link.c_str()), 0);
    Save(link, "new");
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    // lstat looks at the link itself. A rename onto the link's own name would have left a regular
    // file here and the old bytes in real.npc.
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadBytes(real), "new");
    EXPECT_EQ(dir.Entries(), (std::set<std::string>{"link.npc", "real.npc"}));
#endif
}

TEST(File, SaveThroughALinkToAFileNotYetThereCreatesThatFile) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need a privilege on Windows";
#else
    TempFolder dir;
    ASSERT_EQ(::mkdir(dir.File("chars").c_str(), 0755), 0);
    const std::string link = dir.File("current.npc");
    const std::string hop = dir.File("chars/hop.npc");
    // Two links, the second relative to its own folder, ending at a file that does not exist.
    ASSERT_EQ(::symlink("chars/hop.npc", link.c_str()), 0);
    ASSERT_EQ(::symlink("new.npc", hop.c_str()), 0);
    Save(link, "new");
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::lstat(hop.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadBytes(dir.File("chars/new.npc")), "new");
    // Only the top level is listed. A new.npc here would mean that the second link had been
    // resolved from the first link's folder instead of from chars.
    EXPECT_EQ(dir.Entries(), (std::set<std::string>{"chars", "current.npc"}));

    // A link into a folder that does not exist is a bad path, and the link stays.
    const std::string lost = dir.File("lost.npc");
    ASSERT_EQ(::symlink("nowhere/x.npc", lost.c_str()), 0);
    EXPECT_EQ(OpenFailure(lost, CFile::modeCreate | CFile::modeWrite), CFileException::badPath);
    ASSERT_EQ(::lstat(lost.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
#endif
}

TEST(File, NamesAndDirection) {
    TempFolder dir;
    const std::string path = dir.File("named.npc");
    Save(path, "xyz");
    CFile file(CPath::FromUtf8(path), CFile::modeRead);
    EXPECT_EQ(file.GetFilePath().Native(), path);
    EXPECT_EQ(file.GetFileName().Native(), "named.npc");
    // The refused write must not disturb the file: the read below still starts at the first byte.
    EXPECT_THROW(file.Write("a", 1), CFileException);
    char buf[8] = {};
    // A read near the end returns what is there, 3 of the 8 bytes asked for, and the next one
    // returns 0 without throwing.
    EXPECT_EQ(file.Read(buf, sizeof buf), 3u);
    EXPECT_EQ(std::string(buf, 3), "xyz");
    EXPECT_EQ(file.Read(buf, sizeof buf), 0u);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
}

TEST(File, ReadingAPipeWaitsForItsWriter) {
#ifdef _WIN32
    GTEST_SKIP() << "FIFOs are POSIX: Windows has none";
#else
    TempFolder dir;
    const std::string fifo = dir.File("slow.npc");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Held open for writing before the reader comes, so the reader finds a writer but no data yet.
    const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    // Larger than the 4096-byte buffer, so the loop needs at least three reads, and a short read
    // must not be taken for the end.
    const std::string payload(10000, 'p');
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const int fl = ::fcntl(writer, F_GETFL);
        ::fcntl(writer, F_SETFL, fl & ~O_NONBLOCK);
        // The close after this write is what ends the reader's loop: a pipe reports its end once
        // no writer has it open.
        EXPECT_EQ(::write(writer, payload.data(), payload.size()), static_cast<ssize_t>(payload.size()));
        ::close(writer);
    });
    CFile file(CPath::FromUtf8(fifo), CFile::modeRead);
    std::string got;
    char buf[4096];
    for (UINT n; (n = file.Read(buf, sizeof buf)) != 0;) got.append(buf, n);
    late.join();
    EXPECT_EQ(got, payload);
#endif
}

TEST(File, ReadingAFileAnotherProgramHoldsALeaseOnWaitsForItToLetGo) {
#ifdef _WIN32
    GTEST_SKIP() << "file leases are a Linux facility";
#else
    TempFolder dir;
    const std::string path = dir.File("leased.npc");
    Save(path, "lease");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // A file server holding a write lease: told by the system to let go when another opens the file,
    // it does so a moment later.
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        sigset_t io;
        sigemptyset(&io);
        sigaddset(&io, SIGIO);
        // SIGIO would end the process by default. Blocked before the lease is taken, it stays
        // pending until sigtimedwait collects it, even if the reader opens the file first.
        sigprocmask(SIG_BLOCK, &io, nullptr);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        const char ok = fd >= 0 && ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0 ? 'y' : 'n';
        if (::write(ready[1], &ok, 1) != 1 || ok != 'y') ::_exit(2);
        const timespec wait{10, 0};
        if (::sigtimedwait(&io, nullptr, &wait) != SIGIO) ::_exit(3);
        // For this tenth of a second the lease is still held, so an open that does not wait for it
        // would fail.
        const timespec moment{0, 100 * 1000 * 1000};
        ::nanosleep(&moment, nullptr);
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
        ::_exit(0);
    }
    ::close(ready[1]);
    char ok = 0;
    // The parent has closed its own write end, so a holder that dies early gives a read of 0 here
    // instead of a hang.
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ::close(ready[0]);
    if (ok != 'y') {
        ::waitpid(holder, nullptr, 0);
        GTEST_SKIP() << "this file system takes no leases";
    }
    std::string got;
    try {
        CFile file(CPath::FromUtf8(path), CFile::modeRead);
        char buf[16];
        for (UINT n; (n = file.Read(buf, sizeof buf)) != 0;) got.append(buf, n);
    } catch (CFileException& e) {
        // Caught here so that the test still goes on to collect the child process below.
        ADD_FAILURE() << "the open failed: cause " << static_cast<int>(e.m_cause) << ", errno " << e.m_lOsError;
    }
    EXPECT_EQ(got, "lease");
    int status = -1;
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    // Status 0 also shows that the open really met the lease: a holder that was never signalled
    // exits with 3.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
#endif
}

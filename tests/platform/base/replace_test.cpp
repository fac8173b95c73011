// The whole-file replacement and the lock file, on real files, links, FIFOs and a second process.
#include "platform/base/replace.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "support/system.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh temporary folder in dir, made before the body runs and removed
// afterwards. The tests drive CFileReplacement through Begin, Write and then Commit or an
// abandonment, and judge it from outside by the names in the folder and the bytes of the target.
// The lock tests open a CFileLock on a path in the same folder, against another process or a
// second opening. Where a child process is needed, a pipe tells the parent that the child has
// reached the state under test.
class Replace : public ::testing::Test {
protected:
    void SetUp() override { dir = test_system::MakeTempFolder("folkrin-replace-"); }
    void TearDown() override {
        std::error_code ec;
        // The owner's rights come back first because Windows refuses to delete a read-only file.
        // Tests that never make ro.txt get an error in ec here instead of an exception.
        fs::permissions(dir / "ro.txt", fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    // Lists the names directly inside dir, without descending into folders. The set makes
    // comparisons independent of the order the system reports, and a leftover temporary file shows
    // up as an extra name.
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
        return names;
    }
    // Reads in binary so that no line ending is translated. A file that cannot be opened gives an
    // empty string, so existence has to be checked separately.
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    fs::path dir;
};

TEST_F(Replace, BeginRefusesWhatIsNoWritableRegularFileAndLeavesNothingBehind) {
#ifdef _WIN32
    GTEST_SKIP()
        << "FIFOs and symbolic links are POSIX (the same refusals without them: BeginRefusesAFolderAReadOnlyFileAndAMissingFolder)";
#else
    fs::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::ofstream(dir / "ro.txt") << "old";
    fs::permissions(dir / "ro.txt", fs::perms::owner_read | fs::perms::group_read);
    // The link's target is relative, so it is resolved against the folder that holds the link and
    // leads to the FIFO beside it.
    fs::create_symlink("fifo", dir / "to-fifo");
    // Taken after the last fixture file is made, so a difference later can only come from Begin.
    const std::set<std::string> before = Entries();
    struct Case {
        const char* name;
        int err;
    };
    // The link to the FIFO expects the same error as the FIFO itself, so the refusal looks at what
    // the link leads to. ENXIO is what POSIX gives a non-blocking open for writing on a FIFO that
    // has no reader.
    const Case cases[] = {
        {"folder", EISDIR}, {"fifo", ENXIO}, {"to-fifo", ENXIO}, {"ro.txt", EACCES}, {"none/x.txt", ENOENT},
    };
    for (const Case& c : cases) {
        // A new object for each case keeps one refusal from influencing the next.
        CFileReplacement r;
        EXPECT_EQ(r.Begin(CPath::FromUtf8((dir / c.name).string())), c.err) << c.name;
        EXPECT_FALSE(r.Active()) << c.name;
        // After a refused Begin there is nothing open to write to, and Write has to report that as
        // EBADF.
        EXPECT_EQ(r.Write("x", 1), EBADF) << c.name;
        EXPECT_EQ(Entries(), before) << c.name;
    }
    EXPECT_EQ(Read(dir / "ro.txt"), "old");
#endif
}

TEST_F(Replace, ACommittedReplacementGoesThroughTheLinkAndAnAbandonedOneChangesNothing) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need a privilege on Windows";
#else
    // The link dangles at first, since real.txt does not exist yet; Begin must still accept it and
    // work out the name it leads to.
    fs::create_symlink("real.txt", dir / "link.txt");
    CFileReplacement r;
    ASSERT_EQ(r.Begin(CPath::FromUtf8((dir / "link.txt").string())), 0);
    EXPECT_EQ(r.Target().Native(), (dir / "real.txt").string());
    ASSERT_EQ(r.Write("first", 5), 0);
    EXPECT_FALSE(fs::exists(dir / "real.txt"));  // nothing before the commit
    ASSERT_EQ(r.Commit(), 0);
    EXPECT_FALSE(r.Active());
    // Renaming a new file over the link's own name would have turned the link into a regular file,
    // so both the link and the file behind it are checked.
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(Read(dir / "real.txt"), "first");

    // Mode 0640, set by hand so that the last check can tell kept permissions from those of a
    // newly created file.
    fs::permissions(dir / "real.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    {
        // The inner scope makes the destructor run before the checks below; that is the path on
        // which the written bytes must be thrown away.
        CFileReplacement abandoned;
        ASSERT_EQ(abandoned.Begin(CPath::FromUtf8((dir / "link.txt").string())), 0);
        ASSERT_EQ(abandoned.Write("second", 6), 0);
    }  // destroyed without a commit
    EXPECT_EQ(Read(dir / "real.txt"), "first");
    EXPECT_EQ(Entries(), (std::set<std::string>{"link.txt", "real.txt"}));
    // The same object begins again after its earlier commit, so a finished replacement can be
    // reused.
    ASSERT_EQ(r.Begin(CPath::FromUtf8((dir / "link.txt").string())), 0);
    ASSERT_EQ(r.Write("third", 5), 0);
    ASSERT_EQ(r.Commit(), 0);
    EXPECT_EQ(Read(dir / "real.txt"), "third");
    EXPECT_EQ(fs::status(dir / "real.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);  // kept
#endif
}

TEST_F(Replace, ALockThatAnotherProcessHoldsIsNotTakenUntilItIsGiven) {
#ifdef _WIN32
    GTEST_SKIP()
        << "fork is POSIX (the lock between two openings: ALockHeldThroughAnotherOpeningIsNotTakenUntilItIsGiven)";
#else
    const std::string lockPath = (dir / "x.lock").string();
    // The child sends one byte through ready once it holds the lock. No byte travels through
    // release: closing the parent's end makes the child's read return, and the child then exits.
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        // The child locks with plain flock, so the test shows that CFileLock respects a lock taken
        // without the class. It leaves through _exit so that it does not run the parent's test
        // cleanup.
        const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
        char c = 'x';
        (void)::write(ready[1], &c, 1);
        (void)::read(release[0], &c, 1);  // until the parent closes its end
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    char c;
    // The parent has closed its own write end, so if the child dies early this read returns 0 and
    // the test fails instead of hanging.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    {
        CFileLock lock(CPath::FromUtf8(lockPath), std::chrono::milliseconds(0));
        EXPECT_FALSE(lock.Held());
        EXPECT_EQ(lock.Error(), EWOULDBLOCK);
    }
    ::close(release[1]);
    int status = 0;
    // The child's lock goes when its descriptor closes at exit. Without this wait, the zero-wait
    // attempt below could run while the lock is still held.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(ready[0]);
    CFileLock lock(CPath::FromUtf8(lockPath), std::chrono::milliseconds(0));
    EXPECT_TRUE(lock.Held());
    EXPECT_EQ(lock.Error(), 0);
#endif
}

// The refusals every system has: a folder, a read-only file, a folder that is not there.
TEST_F(Replace, BeginRefusesAFolderAReadOnlyFileAndAMissingFolder) {
    fs::create_directory(dir / "folder");
    std::ofstream(dir / "ro.txt") << "old";
    fs::permissions(dir / "ro.txt", fs::perms::owner_read | fs::perms::group_read);
    const std::set<std::string> before = Entries();
    struct Case {
        const char* name;
        int err;
    };
    // The last case names a file inside a folder that does not exist; Begin must report ENOENT and
    // not create the folder, which the listing would show.
    const Case cases[] = {{"folder", EISDIR}, {"ro.txt", EACCES}, {"none/x.txt", ENOENT}};
    for (const Case& c : cases) {
        CFileReplacement r;
        EXPECT_EQ(r.Begin(CPath::FromUtf8((dir / c.name).string())), c.err) << c.name;
        EXPECT_FALSE(r.Active()) << c.name;
        EXPECT_EQ(Entries(), before) << c.name;
    }
    EXPECT_EQ(Read(dir / "ro.txt"), "old");
}

// An existing file keeps its old bytes until the commit; a new one appears only then; neither leaves
// a temporary file.
TEST_F(Replace, TheTargetChangesOnlyAtTheCommitWhetherItExistsOrNot) {
    std::ofstream(dir / "old.txt") << "old";
    CFileReplacement existing;
    ASSERT_EQ(existing.Begin(CPath::FromUtf8((dir / "old.txt").string())), 0);
    ASSERT_EQ(existing.Write("fresh", 5), 0);
    EXPECT_EQ(Read(dir / "old.txt"), "old");
    EXPECT_EQ(Entries().size(), 2u);  // the target and the temporary file
    ASSERT_EQ(existing.Commit(), 0);
    EXPECT_EQ(Read(dir / "old.txt"), "fresh");

    CFileReplacement created;
    ASSERT_EQ(created.Begin(CPath::FromUtf8((dir / "new.txt").string())), 0);
    ASSERT_EQ(created.Write("new", 3), 0);
    EXPECT_FALSE(fs::exists(dir / "new.txt"));
    ASSERT_EQ(created.Commit(), 0);
    EXPECT_EQ(Read(dir / "new.txt"), "new");
    EXPECT_EQ(Entries(), (std::set<std::string>{"new.txt", "old.txt"}));
}

// Two openings of one lock file exclude each other, in one program as between two.
TEST_F(Replace, ALockHeldThroughAnotherOpeningIsNotTakenUntilItIsGiven) {
    const std::string lockPath = (dir / "y.lock").string();
    {
        // The scope ends the life of both locks before the third is tried, so the release is done
        // by the destructor.
        CFileLock first(CPath::FromUtf8(lockPath), std::chrono::milliseconds(0));
        ASSERT_TRUE(first.Held());
        // The holder lives in this same thread and cannot let go during the wait, so the 20
        // milliseconds must run out and end in EWOULDBLOCK.
        CFileLock second(CPath::FromUtf8(lockPath), std::chrono::milliseconds(20));
        EXPECT_FALSE(second.Held());
        EXPECT_EQ(second.Error(), EWOULDBLOCK);
    }
    CFileLock again(CPath::FromUtf8(lockPath), std::chrono::milliseconds(0));
    EXPECT_TRUE(again.Held());
    EXPECT_EQ(again.Error(), 0);
}

}  // namespace

namespace {

// A child process that replaces the first file whole, begins to replace the second, tells the
// parent through the pipe and waits there; the parent ends it with a real signal.
TEST_F(Replace, ASignalDuringAReplacementRemovesItsTemporaryFileAndEndsTheProgramBySignal) {
#ifdef _WIN32
    GTEST_SKIP() << "signals that end a program are POSIX";
#else
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        const fs::path done = dir / "done.txt";
        const fs::path half = dir / "half.txt";
        { std::ofstream(half) << "old"; }
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            // This replacement is committed before the signal arrives, so its file has to survive
            // the cleanup that removes the second one's temporary file.
            CFileReplacement first;
            if (first.Begin(CPath::FromUtf8(done.string())) != 0 || first.Write("whole", 5) != 0 || first.Commit() != 0)
                ::_exit(3);
            CFileReplacement second;
            if (second.Begin(CPath::FromUtf8(half.string())) != 0 || second.Write("partial", 7) != 0) ::_exit(4);
            (void)::write(ready[1], "r", 1);
            // pause returns after a handler has run, hence the loop: the child can end only by
            // being killed, and never runs on into the parent's checks.
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char c = 0;
        // The byte arrives only after the second Write succeeded, so the signal is sure to hit a
        // replacement in progress. A child that exits early gives 0 here.
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        bool bTemporary = false;
        for (const std::string& name : Entries()) bTemporary = bTemporary || name.find(".tmp") != std::string::npos;
        EXPECT_TRUE(bTemporary);  // the write is under way
        ASSERT_EQ(::kill(pid, sig), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // True only when the signal itself ended the process; a handler that cleaned up and called
        // exit would fail this check.
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), sig);
        EXPECT_EQ(Entries(), (std::set<std::string>{"done.txt", "half.txt"}));
        EXPECT_EQ(Read(done), "whole");
        EXPECT_EQ(Read(half), "old");
        // The next signal's round starts without done.txt again, so an old copy cannot pass for
        // the child's work.
        fs::remove(done);
    }
#endif
}

// A signal the program ignores (nohup), or handles itself, is left to it.
TEST_F(Replace, AnIgnoredSignalStaysIgnored) {
#ifdef _WIN32
    GTEST_SKIP() << "signals that end a program are POSIX";
#else
    // The signal's disposition belongs to the whole process, so it is changed in a child and the
    // test program keeps its own.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::signal(SIGHUP, SIG_IGN);
        // The signal is already ignored when Begin runs, as it would be for a program started that
        // way. If Begin put its own handling in place, the raise below could end the child.
        CFileReplacement r;
        if (r.Begin(CPath::FromUtf8((dir / "a.txt").string())) != 0) ::_exit(3);
        ::raise(SIGHUP);
        // The disposition is read after the replacement is given up, so a wrong restoration at
        // that point is caught too, with exit code 5.
        r.Abandon();
        struct sigaction now {};
        ::sigaction(SIGHUP, nullptr, &now);
        ::_exit(now.sa_handler == SIG_IGN ? 0 : 5);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

}  // namespace

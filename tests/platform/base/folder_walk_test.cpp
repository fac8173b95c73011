// The folder walker on real folders: the order, what it leaves out, and every entry it cannot read
// named with its cause.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/folder_walk.h"
#include "support/temp_folder.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#endif

namespace {

// The name must have something before the extension: ".npc" alone is 4 characters long and is
// refused.
bool EndsInNpc(std::string_view name) { return name.size() > 4 && name.substr(name.size() - 4) == ".npc"; }

// A copy of one reported entry, kept so that a test can look at the whole walk afterwards. rel is
// relative to the walked folder and empty for that folder itself.
struct Seen {
    WalkEntry::Kind kind;
    std::string rel;
    int nError;
    std::string problem;
};

// Collects the entries in the order they are reported, which the order tests rely on. On the way
// it checks that each full path is the walked folder, a slash and the relative path.
std::vector<Seen> WalkOf(const std::string& folder, int* pErr = nullptr) {
    std::vector<Seen> seen;
    const int err = WalkFolder(CPath::FromUtf8(folder), EndsInNpc, [&](const WalkEntry& e) {
        seen.push_back({e.kind, e.strRelPath.Native(), e.nError, e.strProblem});
        EXPECT_EQ(e.strPath.Native(), e.strRelPath.empty() ? folder : folder + "/" + e.strRelPath.Native());
    });
    if (pErr != nullptr) *pErr = err;
    return seen;
}

std::vector<std::string> Files(const std::vector<Seen>& seen) {
    std::vector<std::string> rels;
    for (const Seen& s : seen) {
        if (s.kind == WalkEntry::Kind::file) rels.push_back(s.rel);
    }
    return rels;
}

std::vector<std::string> Folders(const std::vector<Seen>& seen) {
    std::vector<std::string> rels;
    for (const Seen& s : seen) {
        if (s.kind == WalkEntry::Kind::folder) rels.push_back(s.rel);
    }
    return rels;
}

// The pointer leads into seen, so it holds only as long as that vector is alive and unchanged.
// Null means that no problem was reported under this name.
[[maybe_unused]] const Seen* Problem(const std::vector<Seen>& seen, const std::string& rel) {
    for (const Seen& s : seen) {
        if (s.kind == WalkEntry::Kind::problem && s.rel == rel) return &s;
    }
    return nullptr;
}

TEST(FolderWalk, NamesInNaturalOrderFolderByFolder) {
    TempFolder dir;
    for (const char* rel : {"Echo 10.npc", "Echo 2.npc", "echo 1.npc", "a.npc", "a1.npc", "a/z.npc", "a/Brick 10.npc",
                            "a/Brick 9.npc", "b/c/d.npc", "notes.txt", "a/old.npc.bak", "x.npc/in.npc"}) {
        std::filesystem::create_directories(std::filesystem::path(dir.File(rel)).parent_path());
        WriteBytes(dir.File(rel), "x");
    }
    std::filesystem::create_directory(dir.File("empty"));
    const std::vector<Seen> seen = WalkOf(dir.Path());
    // The files of folder a stand between a.npc and a1.npc, as in a comparison of whole paths: "."
    // sorts below "/", and "/" below "1". Within a folder numbers count by value, so Brick 9 comes
    // before Brick 10.
    EXPECT_EQ(Files(seen),
              (std::vector<std::string>{"a.npc", "a/Brick 9.npc", "a/Brick 10.npc", "a/z.npc", "a1.npc", "b/c/d.npc",
                                        "echo 1.npc", "Echo 2.npc", "Echo 10.npc", "x.npc/in.npc"}));
    // A folder comes before what it holds, the walked one first; a folder named like a file is walked.
    EXPECT_EQ(Folders(seen), (std::vector<std::string>{"", "a", "b", "b/c", "empty", "x.npc"}));
    for (const Seen& s : seen) EXPECT_NE(s.kind, WalkEntry::Kind::problem) << s.rel << ": " << s.problem;
}

TEST(FolderWalk, AFolderThatCannotBeOpenedIsTheCallersError) {
    TempFolder dir;
    int err = 0;
    // The failure comes back as the return value alone: the callback gets neither a folder entry
    // nor a problem.
    EXPECT_TRUE(WalkOf(dir.File("missing"), &err).empty());
    EXPECT_EQ(err, ENOENT);
    WriteBytes(dir.File("plain"), "x");
    EXPECT_TRUE(WalkOf(dir.File("plain"), &err).empty());
    EXPECT_EQ(err, ENOTDIR);
}

#ifndef _WIN32

// (On Windows a chain this deep is longer than the paths the system opens there.)
TEST(FolderWalk, AChainDeeperThanTheBoundIsNamedNotWalked) {
    TempFolder dir;
    std::string rel;
    // The loop runs once more than the bound, so the last folder is the first one too deep. With a
    // bound of 2 the path would be d/d/d.
    for (size_t i = 0; i <= kMaxWalkDepth; ++i) rel += (rel.empty() ? "" : "/") + std::string("d");
    std::filesystem::create_directories(dir.File(rel));
    WriteBytes(dir.File(rel + "/lost.npc"), "x");
    const std::vector<Seen> seen = WalkOf(dir.Path());
    const Seen* p = Problem(seen, rel);
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p->problem.find("more than " + std::to_string(kMaxWalkDepth) + " folders deep"), std::string::npos)
        << p->problem;
    // The file inside the folder that is too deep must not turn up, although its name matches.
    EXPECT_TRUE(Files(seen).empty());
}

TEST(FolderWalk, EveryEntryThatIsNoFileIsNamedWithItsCauseAndNeverOpened) {
    TempFolder dir;
    WriteBytes(dir.File("good.npc"), "x");
    ASSERT_EQ(::symlink("good.npc", dir.File("link.npc").c_str()), 0);  // a link to a file is the file
    ASSERT_EQ(::symlink("nowhere", dir.File("dangling.npc").c_str()), 0);
    ASSERT_EQ(::symlink("loop.npc", dir.File("loop.npc").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.File("fifo.npc").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/null", dir.File("device.npc").c_str()), 0);
    ASSERT_EQ(::symlink("fifo.npc", dir.File("to-fifo.npc").c_str()), 0);
    std::filesystem::create_directory(dir.File("sub"));
    ASSERT_EQ(::symlink("sub", dir.File("folder.npc").c_str()), 0);
    ASSERT_EQ(::symlink("..", dir.File("sub/up").c_str()), 0);  // a loop through a folder link
    ASSERT_EQ(::symlink("nowhere", dir.File("dangling.txt").c_str()), 0);  // not asked for
    const std::vector<Seen> seen = WalkOf(dir.Path());
    // A link to a regular file is reported under the link's own name, so the same file appears
    // twice here.
    EXPECT_EQ(Files(seen), (std::vector<std::string>{"good.npc", "link.npc"}));
    EXPECT_EQ(Folders(seen), (std::vector<std::string>{"", "sub"}));

    // nError is 0 where no system call failed and the entry is just of the wrong kind. The
    // dangling and looping links carry the error from following them.
    struct Case {
        const char* rel;
        int nError;
        const char* cause;
    };
    const Case cases[] = {
        {"dangling.npc", ENOENT, "is a symbolic link to nothing"},
        {"loop.npc", ELOOP, "is a symbolic link in a loop"},
        {"fifo.npc", 0, "is a FIFO (a named pipe), not a character file; it was not opened"},
        {"to-fifo.npc", 0, "is a link to a FIFO"},
        {"device.npc", 0, "is a link to a device, not a character file; it was not opened"},
        {"folder.npc", 0, "is a link to a folder; links to folders are not followed"},
    };
    size_t nProblems = 0;
    for (const Seen& s : seen) nProblems += s.kind == WalkEntry::Kind::problem;
    // The equal count rules out further problems, such as one for dangling.txt or for sub/up,
    // whose names do not end in .npc.
    EXPECT_EQ(nProblems, std::size(cases));
    for (const Case& c : cases) {
        const Seen* p = Problem(seen, c.rel);
        ASSERT_NE(p, nullptr) << c.rel;
        EXPECT_EQ(p->nError, c.nError) << c.rel;
        // rfind with position 0 can match only at the start, so this asks that the message begins
        // with the quoted path and the cause. Text may follow, which is why the case for
        // to-fifo.npc can stop early.
        EXPECT_EQ(p->problem.rfind("\"" + dir.File(c.rel) + "\" " + c.cause, 0), 0u) << p->problem;
    }
    // Nothing opened the FIFO: a writer that does not wait finds no reader.
    const int fd = ::open(dir.File("fifo.npc").c_str(), O_WRONLY | O_NONBLOCK);
    EXPECT_EQ(fd, -1);
    EXPECT_EQ(errno, ENXIO);
}

// Runs fn in a child process without the privileges that let root read any folder; its exit status.
int Unprivileged(const std::function<int()>& fn) {
    // The work runs in a child because privileges given up this way cannot be taken back, and the
    // tests that follow may need them.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group goes first: once the user is no longer root, the process may not change its
        // group. Status 90 keeps this failure apart from the results of fn.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(90);
        ::_exit(fn());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // 99 stands for a child that was ended by a signal and so has no exit status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

TEST(FolderWalk, AnUnreadableSubfolderIsNamedAndTheRestIsWalked) {
    TempFolder dir;
    WriteBytes(dir.File("a.npc"), "x");
    std::filesystem::create_directories(dir.File("locked/inner"));
    WriteBytes(dir.File("locked/inner/hidden.npc"), "x");
    WriteBytes(dir.File("z.npc"), "x");
    // The child may run as another user, who needs to enter the folder and find its files whatever
    // the umask was.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(dir.File("a.npc").c_str(), 0644), 0);
    ASSERT_EQ(::chmod(dir.File("z.npc").c_str(), 0644), 0);
    // This comes after the files inside are made, since an ordinary user could not reach them any
    // more.
    ASSERT_EQ(::chmod(dir.File("locked").c_str(), 0), 0);
    // Each check has its own number, because the exit status is what the parent learns from the
    // child: 3, for example, means a wrong list of files.
    const int status = Unprivileged([&] {
        const std::vector<Seen> seen = WalkOf(dir.Path());
        const Seen* p = Problem(seen, "locked");
        if (p == nullptr || p->nError != EACCES) return 1;
        if (p->problem != "The folder \"" + dir.File("locked") + "\" could not be read: permission denied.") {
            std::cerr << p->problem << "\n";
            return 2;
        }
        if (Files(seen) != std::vector<std::string>{"a.npc", "z.npc"}) return 3;
        // The locked folder is reported as a problem and not also as a folder, so only the walked
        // folder is left.
        if (Folders(seen) != std::vector<std::string>{""}) return 4;
        return 0;
    });
    EXPECT_EQ(status, 0);
}

// Makes a chain of folders relative to open descriptors, as no path reaches its end.
int MakeChain(const std::string& top, const std::string& name, int nLevels) {
    // A level that already exists is used again, since the result of mkdirat is not looked at and
    // the open decides. The descriptor of the last folder goes to the caller, who closes it; it is
    // -1 if a level could not be opened.
    int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < nLevels && fd >= 0; ++i) {
        ::mkdirat(fd, name.c_str(), 0700);
        // The next level is opened before its parent is closed, because the parent's descriptor is
        // the only way to reach it.
        const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
    }
    return fd;
}

void WriteAt(int fd, const char* pszName) {
    const int f = ::openat(fd, pszName, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(f, 0);
    ASSERT_EQ(::write(f, "x", 1), 1);
    ::close(f);
}

// Removes the chain from its far end, each level relative to its parent.
void RemoveChain(const std::string& top, const std::string& name, int nLevels, const std::vector<const char*>& files) {
    // fds[0] is the top and fds[i] the folder i levels down. They stay open together, so 25 levels
    // take 26 descriptors, and each folder is still reachable on the way back up.
    std::vector<int> fds{::open(top.c_str(), O_RDONLY | O_DIRECTORY)};
    for (int i = 0; i < nLevels; ++i) fds.push_back(::openat(fds.back(), name.c_str(), O_RDONLY | O_DIRECTORY));
    for (int i = nLevels; i >= 0; --i) {
        // Each name is tried on each level, and a failure where there is no such file does not
        // matter. The files must go before the parent level removes this folder, as only an empty
        // folder can be removed.
        for (const char* f : files) ::unlinkat(fds[static_cast<size_t>(i)], f, 0);
        if (i < nLevels) ::unlinkat(fds[static_cast<size_t>(i)], name.c_str(), AT_REMOVEDIR);
        ::close(fds[static_cast<size_t>(i)]);
    }
}

TEST(FolderWalk, AChainLongerThanAPathIsWalkedAndWhatLiesBeyondTheLimitIsNamed) {
    TempFolder dir;
    // 200 bytes is within the usual limit of 255 for one name, so only the length of the whole
    // path is put to the test.
    const std::string name(200, 'n');
    const int nLevels = 25;  // over 5,000 bytes
    int fd = MakeChain(dir.Path(), name, 10);
    ASSERT_GE(fd, 0);
    WriteAt(fd, "near.npc");
    ::close(fd);
    // The second chain runs through the first: its 10 folders are there already and 15 more are
    // added below them. near.npc therefore lies at 10 * 201 = 2010 bytes, within Linux's path
    // limit of 4096, and far.npc beyond 25 * 201 = 5025.
    fd = MakeChain(dir.Path(), name, nLevels);
    ASSERT_GE(fd, 0);
    WriteAt(fd, "far.npc");
    ::close(fd);

    const std::vector<Seen> seen = WalkOf(dir.Path());
    std::string nearRel;
    for (int i = 0; i < 10; ++i) nearRel += name + "/";
    // far.npc is missing from the files although its folder was read: a path that long could not
    // be opened by whoever receives it.
    EXPECT_EQ(Files(seen), std::vector<std::string>{nearRel + "near.npc"});
    EXPECT_EQ(Folders(seen).size(), static_cast<size_t>(nLevels) + 1);  // every level was read
    std::string farRel;
    for (int i = 0; i < nLevels; ++i) farRel += name + "/";
    const Seen* p = Problem(seen, farRel + "far.npc");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->nError, ENAMETOOLONG);
    EXPECT_NE(p->problem.find("its path is longer than the"), std::string::npos) << p->problem;

    // The chain is taken down through descriptors here, before the temporary folder is cleaned up,
    // because its far end has no usable path.
    RemoveChain(dir.Path(), name, nLevels, {"near.npc", "far.npc"});
}

#endif  // _WIN32

}  // namespace

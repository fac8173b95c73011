// The settings hive meeting faults: a read-only hive, a damaged hive, a hive locked by another
// instance, and two instances closing at the same moment. The program never crashes or freezes over
// its settings, and no stored value is lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "app/app_fixture.h"
#include "support/temp_folder.h"
#include "model/npc_file.h"
#include "faults/fault_support.h"
#include "platform/base/registry.h"

namespace {

constexpr const char kKey[] = "Software\\Ostrevan\\Duskwire\\Folkrin";

std::unique_ptr<CRegSettings> Settings() { return std::make_unique<CRegSettings>(kKey, HKEY_CURRENT_USER); }

POINT ReadPointOr(const char* name, POINT fallback) {
    POINT pt;
    return Settings()->ReadPoint(name, pt) ? pt : fallback;
}

CString ReadStringOr(const char* name, const CString& fallback) {
    CString s;
    return Settings()->ReadString(name, s) ? s : fallback;
}

// Moves a top-level window so that its top-left corner is at (x, y).
void MoveTo(CScriptedDesktop& desktop, HWND hwnd, LONG x, LONG y) {
    RECT rc;
    desktop.GetWindowRect(hwnd, &rc);
    OffsetRect(&rc, x - rc.left, y - rc.top);
    desktop.SetWindowRect(hwnd, rc);
}

class HiveFaults : public ::testing::Test {
protected:
    void SetUp() override {
        m_hive = m_dir.File("registry.reg");
        ::setenv("FOLKRIN_REGISTRY", m_hive.c_str(), 1);
        InstallFolkrinResources();
    }
    void TearDown() override { ::unsetenv("FOLKRIN_REGISTRY"); }

    // Opens the main window on a character in folder sub/, moves it to (x, y) and closes it: the
    // window stores its position and that folder.
    void CloseMainWindowAt(CScriptedDesktop& desktop, LONG x, LONG y, const std::string& sub) {
        CDesktopScope scope(&desktop);
        const std::string folder = m_dir.File(sub);
        ::mkdir(folder.c_str(), 0755);
        CNPC npc;
        SaveNpcFile(CPath::FromUtf8(folder + "/Bob.npc"), npc);
        OpenMainWindow w(folder + "/Bob.npc");
        MoveTo(desktop, w.Hwnd(), x, y);
        w.Driver().Close();
        desktop.ExpectDone();
    }

    // RunInChild with the child's standard error going to the file at errPath (2 when it cannot).
    static int RunInChildWritingStderrTo(const std::string& errPath, const std::function<int()>& body, int nSeconds) {
        return RunInChild(
            [&] {
                const int fd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
                if (fd < 0 || ::dup2(fd, 2) < 0) return 2;
                return body();
            },
            nSeconds);
    }

    std::vector<std::string> AsideFiles() const {
        std::vector<std::string> aside;
        for (const std::string& n : m_dir.Entries()) {
            if (n.find("registry.reg.corrupt") == 0) aside.push_back(n);
        }
        return aside;
    }

    TempFolder m_dir;
    std::string m_hive;
};

TEST_F(HiveFaults, AReadOnlyHiveIsReadAndNeitherWrittenNorLost) {
    ASSERT_TRUE(Settings()->WritePoint("Main", POINT{420, 64}));
    ASSERT_TRUE(Settings()->WriteString("NPC Save Dir", "/kept/"));
    ASSERT_EQ(::chmod(m_hive.c_str(), 0444), 0);
    const std::string before = ReadBytes(m_hive);

    CScriptedDesktop desktop;
    {
        CDesktopScope scope(&desktop);
        OpenMainWindow w;
        RECT rc;
        w.Dlg().GetWindowRect(&rc);
        EXPECT_EQ(rc.left, 420);  // read as usual
        EXPECT_EQ(rc.top, 64);
        MoveTo(desktop, w.Hwnd(), 500, 80);
        w.Driver().Close();  // a write that fails is silent: no box appears
        EXPECT_TRUE(w.Ended());
        desktop.ExpectDone();
    }
    struct stat st {};
    ASSERT_EQ(::stat(m_hive.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u) << "the read-only hive was replaced";
    EXPECT_EQ(ReadBytes(m_hive), before) << "the read-only hive was written";
    EXPECT_EQ(ReadPointOr("Main", POINT{0, 0}).x, 420);
    EXPECT_EQ(ReadStringOr("NPC Save Dir", ""), "/kept/");
}

TEST_F(HiveFaults, ADamagedHiveReadsAsEmptyAndIsKeptAsideOnTheNextWrite) {
    const std::string damaged =
        "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Ostrevan\\Duskwire\\Folkrin]\r\n"
        "\"Main:X\"=dword:000001a4\r\n\"Main:Y\"=dword:00000040\r\nthis line is no value\r\n";
    WriteBytes(m_hive, damaged);

    CScriptedDesktop desktop;
    desktop.SetDefaultOrigin(POINT{100, 100});
    {
        CDesktopScope scope(&desktop);
        OpenMainWindow w;
        RECT rc;
        w.Dlg().GetWindowRect(&rc);
        EXPECT_EQ(rc.left, 100);  // nothing read from the damaged hive
        MoveTo(desktop, w.Hwnd(), 300, 30);
        w.Driver().Close();
        EXPECT_TRUE(w.Ended());
        desktop.ExpectDone();
    }
    const std::vector<std::string> aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u) << "the damaged hive was not kept";
    EXPECT_EQ(ReadBytes(m_dir.File(aside[0])), damaged);
    const POINT pt = ReadPointOr("Main", POINT{0, 0});
    EXPECT_EQ(pt.x, 300);
    EXPECT_EQ(pt.y, 30);
}

// A FIFO named as the hive, without a writer (opening it for reading would wait for one) and with a
// writer that never writes (reading it would wait for data): the program starts and closes as with
// a damaged hive, and the FIFO stays what it is.
TEST_F(HiveFaults, AFifoAsTheHiveNeitherHangsStartUpAndClosingNorIsReplaced) {
    for (const bool bWriter : {false, true}) {
        SCOPED_TRACE(bWriter ? "a writer that never writes" : "no writer");
        ::unlink(m_hive.c_str());
        ASSERT_EQ(::mkfifo(m_hive.c_str(), 0600), 0);
        const int writer = bWriter ? ::open(m_hive.c_str(), O_RDWR | O_CLOEXEC) : -1;
        const int status = RunInChild(
            [&] {
                CScriptedDesktop desktop;
                desktop.SetDefaultOrigin(POINT{100, 100});
                CDesktopScope scope(&desktop);
                OpenMainWindow w;
                RECT rc;
                w.Dlg().GetWindowRect(&rc);
                if (rc.left != 100 || rc.top != 100) return 2;  // nothing can have been read
                MoveTo(desktop, w.Hwnd(), 300, 30);
                w.Driver().Close();
                desktop.ExpectDone();
                return w.Ended() ? 0 : 3;
            },
            20);
        if (writer >= 0) ::close(writer);
        EXPECT_NE(status, -1) << "the program waited on the FIFO";
        EXPECT_EQ(status, 0);
        struct stat st {};
        ASSERT_EQ(::lstat(m_hive.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO was replaced";
        EXPECT_EQ(m_dir.Entries(), (std::set<std::string>{"registry.reg", "registry.reg.lock"}));
    }
}

// Another instance holding the hive's lock: the layer's writes lock "<hive>.lock" with flock().
class LockHolder {
public:
    LockHolder(const std::string& hive, int nMilliseconds) {
        int ready[2];
        if (::pipe(ready) != 0) throw std::runtime_error("pipe failed");
        m_pid = ::fork();
        if (m_pid == 0) {
            const int fd = ::open((hive + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
            (void)::write(ready[1], "x", 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(nMilliseconds));
            ::_exit(0);
        }
        char c;
        ::close(ready[1]);
        m_bHeld = ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
    }
    ~LockHolder() {
        ::kill(m_pid, SIGKILL);
        int status;
        (void)::waitpid(m_pid, &status, 0);
    }
    bool Held() const { return m_bHeld; }

private:
    pid_t m_pid = -1;
    bool m_bHeld = false;
};

TEST_F(HiveFaults, AWriteWaitsForAnotherInstanceThatHoldsTheLockBriefly) {
    ASSERT_TRUE(Settings()->WriteString("Other", "kept"));
    LockHolder holder(m_hive, 600);
    ASSERT_TRUE(holder.Held());
    const auto start = std::chrono::steady_clock::now();
    CScriptedDesktop desktop;
    CloseMainWindowAt(desktop, 321, 45, "a");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200)) << "the lock was not taken";
    const POINT pt = ReadPointOr("Main", POINT{0, 0});
    EXPECT_EQ(pt.x, 321);
    EXPECT_EQ(pt.y, 45);
    EXPECT_EQ(ReadStringOr("Other", ""), "kept");
}

TEST_F(HiveFaults, AnInstanceThatHangsWithTheLockDoesNotFreezeClosing) {
    ASSERT_TRUE(Settings()->WritePoint("Main", POINT{11, 22}));
    LockHolder holder(m_hive, 60000);
    ASSERT_TRUE(holder.Held());
    const int status = RunInChild(
        [&] {
            CScriptedDesktop desktop;
            CloseMainWindowAt(desktop, 500, 60, "b");
            return 0;
        },
        20);
    EXPECT_NE(status, -1) << "closing the main window waited for the lock without end";
    EXPECT_EQ(status, 0);
    // What was stored before is still there and the hive is intact.
    const POINT pt = ReadPointOr("Main", POINT{0, 0});
    EXPECT_TRUE((pt.x == 11 && pt.y == 22) || (pt.x == 500 && pt.y == 60)) << pt.x << ", " << pt.y;
    EXPECT_TRUE(AsideFiles().empty());
}

// A settings path with control characters (from FOLKRIN_REGISTRY, XDG_CONFIG_HOME or HOME): the
// message that the settings were not saved shows each as "?", so that no path sends a command to the
// terminal.
TEST_F(HiveFaults, TheLockMessageSendsNoControlCharacterOfThePath) {
    const std::string folder = m_dir.File("\x1b]0;owned\a\x1b[31m");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    m_hive = folder + "/registry.reg";
    ::setenv("FOLKRIN_REGISTRY", m_hive.c_str(), 1);
    ASSERT_TRUE(Settings()->WritePoint("Main", POINT{11, 22}));
    LockHolder holder(m_hive, 60000);
    ASSERT_TRUE(holder.Held());
    const std::string errPath = m_dir.File("stderr.txt");
    const int status = RunInChildWritingStderrTo(
        errPath,
        [&] {
            CScriptedDesktop desktop;
            CloseMainWindowAt(desktop, 500, 60, "a");
            return 0;
        },
        30);
    EXPECT_EQ(status, 0);
    const std::string err = ReadBytes(errPath);
    EXPECT_NE(err.find("the settings were not saved"), std::string::npos) << err;
    EXPECT_NE(err.find("?]0;owned??[31m/registry.reg"), std::string::npos) << err;
    for (const char c : err) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << static_cast<int>(c);
}

// How often a text occurs in another.
size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + what.size())) ++n;
    return n;
}

// Closing the Edit sheet (one point) and then the main window (a point and the folder) while another
// instance hangs with the lock: each close waits for it once, and says once on stderr that the
// settings were not saved.
TEST_F(HiveFaults, EachCloseWaitsOnceForAnInstanceThatHangsWithTheLockAndSaysSo) {
    ASSERT_TRUE(Settings()->WritePoint("Main", POINT{11, 22}));
    LockHolder holder(m_hive, 60000);
    ASSERT_TRUE(holder.Held());
    const std::string errPath = m_dir.File("stderr.txt");
    const int status = RunInChildWritingStderrTo(
        errPath,
        [&] {
            CScriptedDesktop desktop;
            CDesktopScope scope(&desktop);
            const std::string folder = m_dir.File("c");
            ::mkdir(folder.c_str(), 0755);
            CNPC npc;
            SaveNpcFile(CPath::FromUtf8(folder + "/Bob.npc"), npc);
            OpenMainWindow w(folder + "/Bob.npc");
            const size_t start = AfxGetRegistryCounters().lockWaitsRunOut;
            desktop.QueueSheet([&](CDialogDriver& sheet) { sheet.Cancel(); });
            w.Driver().Click(IDC_EDIT);
            const size_t sheetWaits = AfxGetRegistryCounters().lockWaitsRunOut - start;
            MoveTo(desktop, w.Hwnd(), 500, 60);
            w.Driver().Close();
            desktop.ExpectDone();
            const size_t mainWaits = AfxGetRegistryCounters().lockWaitsRunOut - start - sheetWaits;
            if (sheetWaits != 1) return 10 + static_cast<int>(sheetWaits);
            if (mainWaits != 1) return 20 + static_cast<int>(mainWaits);
            return w.Ended() ? 0 : 3;
        },
        30);
    EXPECT_EQ(status, 0) << "1x: the Edit sheet's close waited x times; 2x: the main window's close waited x times";
    const std::string err = ReadBytes(errPath);
    EXPECT_EQ(Occurrences(err, "the settings were not saved"), 2u) << err;
    EXPECT_EQ(Occurrences(err, m_hive), 2u) << "the message names the settings file: " << err;
    const POINT pt = ReadPointOr("Main", POINT{0, 0});
    EXPECT_EQ(pt.x, 11);  // what was stored before stays
    EXPECT_EQ(pt.y, 22);
}

// A settings file of several megabytes, most of it another program's keys: the program starts with
// the stored position and folder, reading the file once to open the store and once to restore the
// settings, and once more when it closes; every other value stays.
TEST_F(HiveFaults, AHiveOfSeveralMegabytesIsReadOncePerOperation) {
    std::string text =
        "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Ostrevan\\Duskwire\\Folkrin]\r\n"
        "\"Main:X\"=dword:000001a4\r\n\"Main:Y\"=dword:00000040\r\n\"NPC Save Dir\"=\"" +
        m_dir.Path() + "/\"\r\n";
    for (int i = 0; i < 25000; ++i) {
        const std::string n = std::to_string(i);
        text += "\r\n[HKEY_CURRENT_USER\\Software\\Other\\Key " + n + "]\r\n\"Text " + n +
            "\"=\"a value of some length for the other program\"\r\n\"Bytes\"=hex:00,01,02,03,04,05,06,07,\\\r\n"
            "  08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,17,18,19,1a,1b,1c,1d,1e,1f\r\n";
    }
    ASSERT_GT(text.size(), 4000000u);
    WriteBytes(m_hive, text);
    const int status = RunInChild(
        [&] {
            CScriptedDesktop desktop;
            CDesktopScope scope(&desktop);
            const size_t start = AfxGetRegistryCounters().parses;
            OpenMainWindow w;
            const size_t opened = AfxGetRegistryCounters().parses;
            RECT rc;
            w.Dlg().GetWindowRect(&rc);
            if (rc.left != 420 || rc.top != 64) return 2;
            MoveTo(desktop, w.Hwnd(), 500, 80);
            w.Driver().Close();
            desktop.ExpectDone();
            const size_t closed = AfxGetRegistryCounters().parses;
            if (opened - start != 2) return 10 + static_cast<int>(opened - start);
            if (closed - opened != 1) return 20 + static_cast<int>(closed - opened);
            return w.Ended() ? 0 : 3;
        },
        60);
    EXPECT_NE(status, -1) << "the program did not start and close within a minute";
    EXPECT_EQ(status, 0) << "1x: x parses at start; 2x: x parses at close";
    EXPECT_TRUE(AsideFiles().empty());
    const POINT pt = ReadPointOr("Main", POINT{0, 0});
    EXPECT_EQ(pt.x, 500);
    EXPECT_EQ(pt.y, 80);
    HKEY h = nullptr;
    ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Software\\Other\\Key 24999", &h), ERROR_SUCCESS);
    BYTE buf[64];
    DWORD size = sizeof buf;
    ASSERT_EQ(RegQueryValueExA(h, "Bytes", nullptr, nullptr, buf, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 32u);
    EXPECT_EQ(buf[31], 0x1f);
    RegCloseKey(h);
}

// Children released at the same moment: each blocks reading a pipe that the parent then closes.
class StartingGun {
public:
    StartingGun() {
        if (::pipe(m_fd) != 0) throw std::runtime_error("pipe failed");
    }
    ~StartingGun() {
        for (int fd : m_fd)
            if (fd >= 0) ::close(fd);
    }
    void Wait() {  // in a child
        ::close(m_fd[1]);
        char c;
        (void)::read(m_fd[0], &c, 1);
    }
    void Fire() {
        ::close(m_fd[1]);
        m_fd[1] = -1;
    }

private:
    int m_fd[2] = {-1, -1};
};

int Join(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -2;
    return WEXITSTATUS(status);
}

// One instance closes its main window while another closes its Edit sheet: both positions stay.
TEST_F(HiveFaults, TwoInstancesClosingAtOnceKeepBothPositions) {
    for (int round = 0; round < 12; ++round) {
        StartingGun gun;
        const pid_t a = StartChild([&] {
            CScriptedDesktop desktop;
            CDesktopScope scope(&desktop);
            OpenMainWindow w;
            MoveTo(desktop, w.Hwnd(), 1000 + round, 10);
            gun.Wait();
            w.Driver().Close();
            return w.Ended() ? 0 : 1;
        });
        const pid_t b = StartChild([&] {
            CScriptedDesktop desktop;
            CDesktopScope scope(&desktop);
            OpenMainWindow w;
            desktop.QueueSheet([&](CDialogDriver& s) {
                MoveTo(desktop, s.Window(), 2000 + round, 20);
                gun.Wait();
                s.Cancel();
            });
            w.Driver().Click(IDC_NEW);
            desktop.ExpectDone();
            return 0;
        });
        gun.Fire();
        ASSERT_EQ(Join(a), 0);
        ASSERT_EQ(Join(b), 0);
        ASSERT_TRUE(AsideFiles().empty()) << "round " << round << ": the hive was damaged";
        const POINT main = ReadPointOr("Main", POINT{0, 0});
        const POINT sheet = ReadPointOr("Edit NPC", POINT{0, 0});
        ASSERT_EQ(main.x, 1000 + round) << "round " << round;
        ASSERT_EQ(main.y, 10);
        ASSERT_EQ(sheet.x, 2000 + round) << "round " << round;
        ASSERT_EQ(sheet.y, 20);
    }
}

// Two instances closing their main windows at once: the stored position and folder are those of
// one of them, and the hive stays readable.
TEST_F(HiveFaults, TwoMainWindowsClosingAtOnceLeaveAValidHive) {
    for (int round = 0; round < 12; ++round) {
        StartingGun gun;
        pid_t pids[2];
        for (int i = 0; i < 2; ++i) {
            pids[i] = StartChild([&, i] {
                CScriptedDesktop desktop;
                CDesktopScope scope(&desktop);
                const std::string folder = m_dir.File("inst" + std::to_string(i));
                ::mkdir(folder.c_str(), 0755);
                CNPC npc;
                SaveNpcFile(CPath::FromUtf8(folder + "/Bob.npc"), npc);
                OpenMainWindow w(folder + "/Bob.npc");
                MoveTo(desktop, w.Hwnd(), 100 * (i + 1) + round, 10 * (i + 1));
                gun.Wait();
                w.Driver().Close();
                return w.Ended() ? 0 : 1;
            });
        }
        gun.Fire();
        ASSERT_EQ(Join(pids[0]), 0);
        ASSERT_EQ(Join(pids[1]), 0);
        ASSERT_TRUE(AsideFiles().empty()) << "round " << round;
        const POINT pt = ReadPointOr("Main", POINT{0, 0});
        EXPECT_TRUE(pt.x == 100 + round || pt.x == 200 + round) << pt.x;
        EXPECT_TRUE(pt.y == 10 || pt.y == 20) << pt.y;
        const CString dir = ReadStringOr("NPC Save Dir", "");
        EXPECT_TRUE(dir == m_dir.File("inst0") + "/" || dir == m_dir.File("inst1") + "/") << dir;
    }
}

}  // namespace

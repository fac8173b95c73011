// Ctrl+C typed in the console of a program halfway through replacing a file (Windows): the console
// control handler removes the temporary file, the target keeps its old bytes, and the program ends
// as the system ends it for Ctrl+C (STATUS_CONTROL_C_EXIT). The programs are this test program,
// started again in two roles: a driver in a console of its own, and there, in a process group of its
// own, a holder that stops with its replacement under way until the driver types Ctrl+C to it.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/base/path.h"
#include "platform/base/replace.h"
#include "support/system.h"

namespace fs = std::filesystem;

namespace {

constexpr wchar_t kRole[] = L"FOLKRIN_CONSOLE_ROLE";
constexpr wchar_t kFolder[] = L"FOLKRIN_CONSOLE_FOLDER";
constexpr char kTest[] = "--gtest_filter=ConsoleControl.CtrlCHalfwayThroughAReplacementLeavesNoTemporaryFile";

std::wstring Env(const wchar_t* name) {
    wchar_t buf[4096];
    const DWORD n = ::GetEnvironmentVariableW(name, buf, 4096);
    return n > 0 && n < 4096 ? std::wstring(buf, n) : std::wstring();
}

// Starts this program again with the same test and environment; the process, or null.
HANDLE StartAgain(DWORD nFlags, DWORD* pId) {
    wchar_t exe[MAX_PATH * 4];
    const DWORD n = ::GetModuleFileNameW(nullptr, exe, MAX_PATH * 4);
    if (n == 0 || n >= MAX_PATH * 4) return nullptr;
    std::wstring command = L"\"" + std::wstring(exe, n) + L"\" ";
    for (const char* p = kTest; *p; ++p) command += static_cast<wchar_t>(*p);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, nFlags, nullptr, nullptr, &si, &pi))
        return nullptr;
    ::CloseHandle(pi.hThread);
    if (pId) *pId = pi.dwProcessId;
    return pi.hProcess;
}

// The exit status of the process within the time, or kTimedOut.
constexpr DWORD kTimedOut = 0xFFFF;
DWORD WaitFor(HANDLE h, DWORD nMs) {
    DWORD code = kTimedOut;
    if (::WaitForSingleObject(h, nMs) == WAIT_OBJECT_0) (void)::GetExitCodeProcess(h, &code);
    if (code == kTimedOut) ::TerminateProcess(h, 1);
    ::CloseHandle(h);
    return code;
}

// The holder: Ctrl+C on, as for a program started at a prompt; a replacement of target.txt begun
// and written; then the mark, and a wait that only Ctrl+C ends.
[[noreturn]] void Hold(const fs::path& folder) {
    (void)::SetConsoleCtrlHandler(nullptr, FALSE);
    CFileReplacement replacement;
    if (replacement.Begin(CPath::FromUtf8(test_system::Utf8Of(folder / "target.txt"))) != 0) ::ExitProcess(81);
    const std::string bytes(1 << 16, 'n');
    if (replacement.Write(bytes.data(), bytes.size()) != 0) ::ExitProcess(82);
    std::ofstream(folder / "held") << "held";
    ::Sleep(60000);
    ::ExitProcess(83);
}

// The driver: the holder started in this console, Ctrl+C typed to it once it holds its write; the
// driver ends with the holder's status.
[[noreturn]] void Drive(const fs::path& folder) {
    (void)::SetEnvironmentVariableW(kRole, L"holder");
    DWORD nId = 0;
    HANDLE holder = StartAgain(CREATE_NEW_PROCESS_GROUP, &nId);
    if (!holder) ::ExitProcess(91);
    for (int i = 0; i < 3000 && !fs::exists(folder / "held"); ++i) ::Sleep(10);
    if (!fs::exists(folder / "held") || !::GenerateConsoleCtrlEvent(CTRL_C_EVENT, nId)) {
        ::TerminateProcess(holder, 1);
        ::ExitProcess(92);
    }
    ::ExitProcess(WaitFor(holder, 30000));
}

TEST(ConsoleControl, CtrlCHalfwayThroughAReplacementLeavesNoTemporaryFile) {
    const std::wstring role = Env(kRole);
    if (role == L"holder") Hold(fs::path(Env(kFolder)));
    if (role == L"driver") Drive(fs::path(Env(kFolder)));

    const fs::path folder = test_system::Utf8Path(test_system::MakeTempFolder("folkrin-console-"));
    std::ofstream(folder / "target.txt", std::ios::binary) << "old bytes";
    ASSERT_TRUE(::SetEnvironmentVariableW(kRole, L"driver"));
    ASSERT_TRUE(::SetEnvironmentVariableW(kFolder, folder.wstring().c_str()));
    HANDLE driver = StartAgain(CREATE_NEW_CONSOLE, nullptr);
    (void)::SetEnvironmentVariableW(kRole, nullptr);
    (void)::SetEnvironmentVariableW(kFolder, nullptr);
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(WaitFor(driver, 60000), static_cast<DWORD>(STATUS_CONTROL_C_EXIT));
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(test_system::Utf8Of(e.path().filename()));
    EXPECT_EQ(names, (std::set<std::string>{"held", "target.txt"}));
    std::ifstream in(folder / "target.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old bytes");
    std::error_code ec;
    fs::remove_all(folder, ec);
}

}  // namespace
#endif

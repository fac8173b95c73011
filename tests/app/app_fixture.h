// A fresh temp folder with its own registry hive, the scripted desktop and the program's resources,
// with helpers to write and read character files.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/main_dlg.h"
#include "app/regsettings.h"
#include "model/npc.h"
#include "platform/ui/afxwin.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "platform/testing/scripted_desktop.h"
#include "res/templates.h"
#include "../support/npc_files.h"

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/folkrin-app-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        setenv("FOLKRIN_REGISTRY", (m_dir / "registry.reg").c_str(), 1);
        InstallFolkrinResources();
    }

    void TearDown() override {
        unsetenv("FOLKRIN_REGISTRY");
        std::error_code ec;
        std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_dir, ec);
    }

    // The folder of this test, ending in its separator.
    CString Dir() const { return m_dir.string() + "/"; }
    CString Path(const CString& name) const { return Dir() + name; }

    static std::string Bytes(const CString& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The settings as the next run would find them.
    static std::unique_ptr<CRegSettings> Settings() {
        return std::make_unique<CRegSettings>("Software\\Ostrevan\\Duskwire\\Folkrin", HKEY_CURRENT_USER);
    }

    CScriptedDesktop m_desktop;
    CDesktopScope m_scope{&m_desktop};
    std::filesystem::path m_dir;
};

// The main window, created without a modal run so that a test can drive it step by step.
class OpenMainWindow {
public:
    explicit OpenMainWindow(const CString& startPath = CString()) : m_dlg(startPath, nullptr) {
        m_dlg.Create(IDD_NPC_MAIN, nullptr);
    }
    ~OpenMainWindow() {
        if (m_dlg.GetSafeHwnd() != nullptr) m_dlg.DestroyWindow();
    }

    CNPCMainDlg& Dlg() { return m_dlg; }
    CDialogDriver Driver() { return CDialogDriver(&m_dlg); }
    HWND Hwnd() const { return m_dlg.GetSafeHwnd(); }
    CString Title() const { return m_dlg.GetSafeHwnd()->Text(); }
    bool Ended() const { return m_dlg.GetSafeHwnd() == nullptr || m_dlg.GetSafeHwnd()->IsModalEnded(); }

private:
    CNPCMainDlg m_dlg;
};

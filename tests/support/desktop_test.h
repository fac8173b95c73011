// The fixture of the tests that run the program's windows: a fresh temporary folder with its own
// settings file, the scripted desktop installed and the program's resources, with helpers for the
// files in the folder and for the settings as the next run would find them.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "settings/regsettings.h"
#include "platform/testing/scripted_desktop.h"
#include "platform/ui/afxwin.h"
#include "res/templates.h"

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/folkrin-test-XXXXXX";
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

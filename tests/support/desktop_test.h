// The fixture of the tests that run the program's windows: a fresh temporary folder with its own
// settings file, the scripted desktop installed and the program's resources, with helpers for the
// files in the folder and for the settings as the next run would find them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "settings/regsettings.h"
#include "platform/testing/scripted_desktop.h"
#include "platform/ui/afxwin.h"
#include "res/templates.h"
#include "support/system.h"

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = test_system::MakeTempFolder("folkrin-test-");
        test_system::SetEnv("FOLKRIN_REGISTRY", (m_dir / "registry.reg").string().c_str());
        InstallFolkrinResources();
    }

    void TearDown() override {
        test_system::SetEnv("FOLKRIN_REGISTRY", nullptr);
        std::error_code ec;
        std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_dir, ec);
    }

    // The folder of this test, ending in the system's separator (a path as a file dialog gives it:
    // on Windows the title takes the name after the last backslash).
    CString Dir() const { return m_dir.string() + Sep(); }
    static char Sep() { return static_cast<char>(std::filesystem::path::preferred_separator); }
    // A file in it; the "/" of a name with folders becomes the system's separator.
    CString Path(CString name) const {
        std::replace(name.begin(), name.end(), '/', Sep());
        return Dir() + name;
    }

    static std::string Bytes(const CString& path) {
        std::ifstream in(test_system::Utf8Path(path), std::ios::binary);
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

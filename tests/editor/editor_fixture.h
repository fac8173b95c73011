// A fresh temp folder with its own registry hive, the scripted desktop and the program's resources,
// for every test of the Edit sheet.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/regsettings.h"
#include "model/npc.h"
#include "platform/ui/afxwin.h"
#include "platform/testing/scripted_desktop.h"
#include "res/templates.h"

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/folkrin-editor-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        setenv("FOLKRIN_REGISTRY", (m_dir / "registry.reg").c_str(), 1);
        InstallFolkrinResources();
        m_pSettings = std::make_unique<CRegSettings>("Software\\Ostrevan\\Duskwire\\Folkrin", HKEY_CURRENT_USER);
    }

    void TearDown() override {
        m_pSettings.reset();
        unsetenv("FOLKRIN_REGISTRY");
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    CScriptedDesktop m_desktop;
    CDesktopScope m_scope{&m_desktop};
    std::filesystem::path m_dir;
    std::unique_ptr<CRegSettings> m_pSettings;
};

// The tests of the Edit sheet run on the shared desktop fixture, with the settings store the sheet
// keeps its position in.
#pragma once

#include <memory>

#include "model/npc.h"
#include "support/desktop_test.h"

class EditorTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        m_pSettings = Settings();
    }

    void TearDown() override {
        m_pSettings.reset();
        DesktopTest::TearDown();
    }

    std::unique_ptr<CRegSettings> m_pSettings;
};

// The Race, Statistics and Combat pages driven inside a real Edit sheet through the scripted desktop:
// a test queues what a person does while the sheet runs and checks the controls and the record.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/combat_page.h"
#include "editor/npc_sheet.h"
#include "editor/race_page.h"
#include "editor/stats_page.h"
#include "model/npc.h"
#include "platform/ui/afxwin.h"
#include "platform/testing/scripted_desktop.h"
#include "res/templates.h"

// Tab indexes of the sheet.
constexpr int kRaceTab = 1;
constexpr int kStatsTab = 2;
constexpr int kCombatTab = 9;

// Names the two runs of a test whose parameter says whether the Combat tab is opened first.
inline std::string CombatTabRunName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "Opened" : "NeverOpened";
}

class PagesTest : public ::testing::Test {
protected:
    void SetUp() override { InstallFolkrinResources(); }

    // What a test does while the sheet runs; it must end the run (OK, Cancel, ...).
    using Script = std::function<void(CDialogDriver& sheet)>;

    // Runs the Edit sheet on m_npc and plays the script inside its modal run.
    void RunSheet(const Script& script) {
        CNPCCreatePS sheet("Duskwire NPC", &m_npc, nullptr, nullptr, 0);
        m_pSheet = &sheet;
        m_desktop.QueueSheet([&](CDialogDriver& d) { script(d); });
        sheet.DoModal();
        m_bApplied = sheet.m_bApplied;
        m_pSheet = nullptr;
        m_desktop.ExpectDone();
    }

    CNPCCreate1PP& Race() const { return *static_cast<CNPCCreate1PP*>(m_pSheet->GetNPCPage(kRaceTab)); }
    CNPCCreate2PP& Stats() const { return *static_cast<CNPCCreate2PP*>(m_pSheet->GetNPCPage(kStatsTab)); }
    CNPCCreate9PP& Combat() const { return *static_cast<CNPCCreate9PP*>(m_pSheet->GetNPCPage(kCombatTab)); }

    // A driver for one page whose window exists, whichever tab is shown.
    static CDialogDriver On(const CPropertyPage& page) { return CDialogDriver(&page); }

    CScriptedDesktop m_desktop;
    CDesktopScope m_scope{&m_desktop};
    CNPC m_npc;
    CNPCCreatePS* m_pSheet = nullptr;
    BOOL m_bApplied = FALSE;
};

// Character files in a temporary folder for the Library tests, and an observer that replays the
// model's notifications onto a list of its own, as a view does.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "library/library_model.h"
#include "model/npc.h"
#include "model/npc_file.h"
#include "platform/base/exceptions.h"

inline void SaveRecord(const std::string& path, CNPC& npc) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SaveNpcFile(CPath::FromUtf8(path), npc);
}

// A character with the given names, race and modified Body.
inline void SaveCharacter(const std::string& path, const CString& street, const CString& race = "Human",
                          SHORT nBody = 3, const CString& gear = "") {
    CNPC npc;
    npc.SetStreetName(street);
    npc.SetRealName(street + " Real");
    npc.SetRace(race);
    npc.SetStat(statBody, valModified, nBody);
    npc.SetGear(gear);
    SaveRecord(path, npc);
}

inline void SetModifiedTime(const std::string& path, time_t t) {
    struct utimbuf times {
        t, t
    };
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
}

// The relative paths of the rows shown, in order.
inline std::vector<std::string> Shown(const CLibraryModel& model) {
    std::vector<std::string> paths;
    for (int i = 0; i < model.RowCount(); ++i) paths.push_back(model.RowAt(i).entry.strRelPath.Native());
    return paths;
}

// Keeps a copy of the shown rows' paths from the notifications alone, checking that every pair of
// calls is well formed, as a table view over the model would.
class MirrorObserver : public ILibraryObserver {
public:
    explicit MirrorObserver(const CLibraryModel& model) : m_model(model), m_paths(Shown(model)) {}

    void BeginReset() override { Begin("reset"); }
    void EndReset() override {
        End("reset");
        m_paths = Shown(m_model);
        ++m_nResets;
    }
    void BeginInsert(int nAt) override {
        Begin("insert");
        m_nAt = nAt;
        EXPECT_GE(nAt, 0);
        EXPECT_LE(nAt, static_cast<int>(m_paths.size()));
        EXPECT_EQ(m_model.RowCount(), static_cast<int>(m_paths.size())) << "rows changed before BeginInsert";
    }
    void EndInsert() override {
        End("insert");
        ASSERT_EQ(m_model.RowCount(), static_cast<int>(m_paths.size()) + 1);
        m_paths.insert(m_paths.begin() + m_nAt, m_model.RowAt(m_nAt).entry.strRelPath.Native());
        ++m_nInserts;
    }
    void BeginRemove(int nAt) override {
        Begin("remove");
        m_nAt = nAt;
        ASSERT_GE(nAt, 0);
        ASSERT_LT(nAt, static_cast<int>(m_paths.size()));
        EXPECT_EQ(m_model.RowAt(nAt).entry.strRelPath.Native(), m_paths[static_cast<size_t>(nAt)]);
    }
    void EndRemove() override {
        End("remove");
        m_paths.erase(m_paths.begin() + m_nAt);
        ++m_nRemoves;
    }
    void RowChanged(int nAt) override {
        EXPECT_TRUE(m_open.empty());
        ASSERT_LT(nAt, static_cast<int>(m_paths.size()));
        EXPECT_EQ(m_model.RowAt(nAt).entry.strRelPath.Native(), m_paths[static_cast<size_t>(nAt)]);
        m_changed.push_back(m_paths[static_cast<size_t>(nAt)]);
    }

    const std::vector<std::string>& Paths() const { return m_paths; }
    std::vector<std::string> m_changed;
    int m_nResets = 0, m_nInserts = 0, m_nRemoves = 0;

private:
    void Begin(const char* what) {
        EXPECT_TRUE(m_open.empty()) << what << " inside " << m_open;
        m_open = what;
    }
    void End(const char* what) {
        EXPECT_EQ(m_open, what);
        m_open.clear();
    }
    const CLibraryModel& m_model;
    std::vector<std::string> m_paths;
    std::string m_open;
    int m_nAt = 0;
};

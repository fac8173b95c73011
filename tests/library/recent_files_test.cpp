/*
 * Checks the list of recently used files: adding puts a path in front, moves a known one there and
 * drops the oldest beyond kMaxRecentFiles. The list is then taken through its saved form, a map
 * from "File1" to "File10" with the newest first, which LoadValues must read back even when a user
 * has edited it. The last test covers the numbered text that each path gets in the menu.
 */
#include <gtest/gtest.h>

#include <string>

#include "library/recent_files.h"

using Strings = std::vector<std::string>;

// The list's paths as their bytes.
Strings Natives(const std::vector<CPath>& paths) {
    Strings out;
    for (const CPath& p : paths) out.push_back(p.Native());
    return out;
}

TEST(RecentFiles, NewestFirstWithoutDuplicatesAtMostTen) {
    CRecentFiles recent;
    recent.Add(CPath::FromUtf8("/c/a.npc"));
    recent.Add(CPath::FromUtf8("/c/b.npc"));
    recent.Add(CPath::FromUtf8("/c/a.npc"));  // again: moves to the front, once
    EXPECT_EQ(Natives(recent.GetFiles()), (Strings{"/c/a.npc", "/c/b.npc"}));
    // An empty path is ignored, so the size below stays 2.
    recent.Add(CPath::FromUtf8(""));
    EXPECT_EQ(recent.GetFiles().size(), 2u);
    // Twelve more paths on top of two make fourteen; the ten newest stay, 11 down to 2, and a, b,
    // 0 and 1 fall off the end.
    for (int i = 0; i < 12; ++i) recent.Add(CPath::FromUtf8("/c/" + std::to_string(i) + ".npc"));
    ASSERT_EQ(recent.GetFiles().size(), kMaxRecentFiles);
    EXPECT_EQ(recent.GetFiles().front().Native(), "/c/11.npc");
    EXPECT_EQ(recent.GetFiles().back().Native(), "/c/2.npc");
    // An entry from the middle of a full list comes to the front without losing another.
    recent.Add(CPath::FromUtf8("/c/5.npc"));
    EXPECT_EQ(recent.GetFiles().size(), kMaxRecentFiles);
    EXPECT_EQ(recent.GetFiles()[0].Native(), "/c/5.npc");
    EXPECT_EQ(recent.GetFiles()[1].Native(), "/c/11.npc");
    // The oldest entry is still there: moving 5 forward freed its own place, so nothing had to be
    // dropped.
    EXPECT_EQ(recent.GetFiles().back().Native(), "/c/2.npc");
}

TEST(RecentFiles, AVanishedFileLeavesTheList) {
    CRecentFiles recent;
    for (const char* f : {"/a.npc", "/b.npc", "/c.npc"}) recent.Add(CPath::FromUtf8(f));
    EXPECT_TRUE(recent.Remove(CPath::FromUtf8("/b.npc")));
    EXPECT_EQ(Natives(recent.GetFiles()), (Strings{"/c.npc", "/a.npc"}));
    // The result tells whether the path was in the list, and a second removal changes nothing.
    EXPECT_FALSE(recent.Remove(CPath::FromUtf8("/b.npc")));
    EXPECT_EQ(recent.GetFiles().size(), 2u);
}

TEST(RecentFiles, ValuesRoundTrip) {
    EXPECT_EQ(CRecentFiles::ValueNames(),
              (Strings{"File1", "File2", "File3", "File4", "File5", "File6", "File7", "File8", "File9", "File10"}));
    CRecentFiles recent;
    for (int i = 0; i < 10; ++i) recent.Add(CPath::FromUtf8("/c/" + std::to_string(i) + ".npc"));
    std::map<CString, CString> values = recent.SaveValues();
    // File1 is the newest: 9 was added last and 0 first.
    EXPECT_EQ(values["File1"], "/c/9.npc");
    EXPECT_EQ(values["File10"], "/c/0.npc");
    CRecentFiles restarted;
    restarted.LoadValues(values);
    // The map sorts its names as text, with "File10" right after "File1", so equal lists show that
    // loading goes by number and not by the map's order.
    EXPECT_EQ(restarted.GetFiles(), recent.GetFiles());

    // A shorter list writes every name, the unused ones empty, so that no older entry survives.
    CRecentFiles shorter;
    shorter.Add(CPath::FromUtf8("/x.npc"));
    values = shorter.SaveValues();
    // Has to come before the lookups below: operator[] inserts an empty value for a missing name,
    // so an unwritten "File2" would pass as an empty one.
    ASSERT_EQ(values.size(), 10u);
    EXPECT_EQ(values["File1"], "/x.npc");
    for (int i = 2; i <= 10; ++i) EXPECT_EQ(values["File" + std::to_string(i)], "") << i;
    // This list still holds ten paths from the load above; loading must replace them, not add to
    // them.
    restarted.LoadValues(values);
    EXPECT_EQ(Natives(restarted.GetFiles()), Strings{"/x.npc"});
}

TEST(RecentFiles, ValuesFromAnEditedSettingsFile) {
    // Gaps, repeats and names that are not ours: the numbers' order is kept, the rest is skipped.
    const std::map<CString, CString> values{{"File3", "/c.npc"}, {"File1", "/a.npc"},  {"File2", ""},
                                            {"File4", "/a.npc"}, {"File10", "/j.npc"}, {"File11", "/k.npc"},
                                            {"Other", "/o.npc"}};
    CRecentFiles recent;
    // Must be gone after the load, although no value mentions it.
    recent.Add(CPath::FromUtf8("/old.npc"));
    recent.LoadValues(values);
    // File2 is empty, File4 repeats File1, and File11 lies past the last name, which leaves File1,
    // File3 and File10.
    EXPECT_EQ(Natives(recent.GetFiles()), (Strings{"/a.npc", "/c.npc", "/j.npc"}));
}

TEST(RecentFiles, MenuTextNumbersTheFileName) {
    // The index counts from 0 and the menu from 1. The ampersand marks the access key, so the
    // tenth entry puts it before the 0, as 1 already belongs to the first.
    const std::pair<size_t, const char*> cases[] = {{0, "&1 Razor.npc"}, {8, "&9 Razor.npc"}, {9, "1&0 Razor.npc"}};
    for (const auto& [index, text] : cases)
        EXPECT_EQ(RecentMenuText(index, CPath::FromUtf8("/home/gm/cast/Razor.npc")), text);
    // An ampersand in the name is doubled, or the menu would take it for another access key mark.
    EXPECT_EQ(RecentMenuText(0, CPath::FromUtf8("R&D.npc")), "&1 R&&D.npc");
    EXPECT_EQ(RecentMenuText(1, CPath::FromUtf8("/c/J\xC3\xBCrgen.npc")),
              "&2 J\xFCrgen.npc");  // shown in the code page
}

// Archetypes: the characters marked as templates (the record's archetype flag) in a folder, and the
// new character made from one.
#pragma once

#include <memory>
#include <vector>

#include "library/library_model.h"
#include "model/npc.h"
#include "platform/base/types.h"

struct ArchetypeEntry {
    CString strPath;  // the full path
    CString strStreetName;  // the record's texts, in its code page
    CString strRace;
};

// Every readable character below the folder whose archetype flag is set, by street name, then race
// (letter case aside), then path. Damaged files are left out. Throws CFileException when the folder
// itself cannot be read.
std::vector<ArchetypeEntry> FindArchetypes(const CString& strFolder);
// The same from the rows a Library has read already.
std::vector<ArchetypeEntry> ArchetypesOf(const CLibraryModel& model);

// A new character from the archetype: a copy of every field with the archetype flag cleared and both
// names "New".
std::unique_ptr<CNPC> NewFromArchetype(const CNPC& archetype);

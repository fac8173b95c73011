// Archetypes: the characters marked as templates (the record's archetype flag) in a folder, and the
// new character made from one.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "library/library_model.h"
#include "model/npc.h"
#include "platform/base/path.h"
#include "platform/base/types.h"

struct ArchetypeEntry {
    CPath strPath;  // the full path
    CString strStreetName;  // the record's texts, in its code page
    CString strRace;
};

// The order archetypes are offered in: by street name, then race (letter case aside), then path.
bool ArchetypeBefore(const ArchetypeEntry& a, const ArchetypeEntry& b);

// Reads the character files below the folder one at a time, in the order of ListNpcFiles. After
// each file, `read` hears the archetype it holds (null: it holds none, or it cannot be read, which
// leaves it out) and how many of how many files have been read; when it returns false the reading
// stops. Throws CFileException when the folder itself cannot be read. It uses nothing but its
// arguments, so a worker thread may run it.
using ArchetypeRead = std::function<bool(const ArchetypeEntry* pFound, size_t nRead, size_t nTotal)>;
void ReadArchetypesOf(const CPath& folder, const ArchetypeRead& read);

// Every readable character below the folder whose archetype flag is set, in ArchetypeBefore's order.
// Damaged files are left out. Throws CFileException when the folder itself cannot be read.
std::vector<ArchetypeEntry> FindArchetypes(const CPath& folder);
// The same from the rows a Library has read already.
std::vector<ArchetypeEntry> ArchetypesOf(const CLibraryModel& model);

// A new character from the archetype: a copy of every field with the archetype flag cleared and both
// names "New".
std::unique_ptr<CNPC> NewFromArchetype(const CNPC& archetype);

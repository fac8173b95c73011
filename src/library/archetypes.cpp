/*
 * Collects the archetypes of a folder, either by reading its files or from rows a library model
 * already holds. Both ways use the same test for a row and the same final sort, so they agree on
 * what counts and in which order. A chosen archetype is then cloned into a new character.
 */
#include "library/archetypes.h"

#include <algorithm>

namespace {

bool ArchetypeOfRow(const CPath& folder, const LibraryRow& row, ArchetypeEntry& out) {
    // On false, out keeps its earlier content, so callers must go by the result.
    if (row.IsDamaged() || !row.bArchetype) return false;
    out = {JoinPath(folder, row.entry.strRelPath), row.strStreetName, row.strRace};
    return true;
}

std::vector<ArchetypeEntry> Ordered(std::vector<ArchetypeEntry> list) {
    std::sort(list.begin(), list.end(), ArchetypeBefore);
    return list;
}

}  // namespace

bool ArchetypeBefore(const ArchetypeEntry& a, const ArchetypeEntry& b) {
    if (const int c = CompareNoCase(a.strStreetName, b.strStreetName); c != 0) return c < 0;
    if (const int c = CompareNoCase(a.strRace, b.strRace); c != 0) return c < 0;
    // The path decides between equal names and races, which std::sort alone could leave in any
    // order.
    return a.strPath < b.strPath;
}

void ReadArchetypesOf(const CPath& folder, const ArchetypeRead& read) {
    const std::vector<NpcFileEntry> files = ListNpcFiles(folder);
    // One entry is reused for all files, so the pointer given to read is good only during that
    // call; FindArchetypes copies it. An empty folder never calls read.
    ArchetypeEntry found;
    for (size_t i = 0; i < files.size(); ++i) {
        const bool bFound = ArchetypeOfRow(folder, ReadLibraryRow(folder, files[i]), found);
        if (!read(bFound ? &found : nullptr, i + 1, files.size())) return;
    }
}

std::vector<ArchetypeEntry> FindArchetypes(const CPath& folder) {
    std::vector<ArchetypeEntry> list;
    ReadArchetypesOf(folder, [&](const ArchetypeEntry* pFound, size_t, size_t) {
        if (pFound) list.push_back(*pFound);
        return true;
    });
    return Ordered(std::move(list));
}

std::vector<ArchetypeEntry> ArchetypesOf(const CLibraryModel& model) {
    std::vector<ArchetypeEntry> list;
    ArchetypeEntry found;
    // Every row known, the ones the filter hides too.
    for (const NpcFileEntry& e : model.Entries())
        if (ArchetypeOfRow(model.GetFolder(), *model.FindFile(e.strRelPath), found)) list.push_back(found);
    return Ordered(std::move(list));
}

std::unique_ptr<CNPC> NewFromArchetype(const CNPC& archetype) {
    // Clone returns a raw pointer, which pNew owns from here on.
    std::unique_ptr<CNPC> pNew(archetype.Clone());
    pNew->SetArchetype(FALSE);
    pNew->SetStreetName("New");
    pNew->SetRealName("New");
    return pNew;
}

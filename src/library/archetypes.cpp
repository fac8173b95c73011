#include "library/archetypes.h"

#include <algorithm>

namespace {

void AddIfArchetype(std::vector<ArchetypeEntry>& out, const LibraryRow& row) {
    if (row.IsDamaged() || !row.bArchetype) return;
    out.push_back({row.strPath, row.strStreetName, row.strRace});
}

std::vector<ArchetypeEntry> Ordered(std::vector<ArchetypeEntry> list) {
    std::sort(list.begin(), list.end(), [](const ArchetypeEntry& a, const ArchetypeEntry& b) {
        if (const int c = CompareNoCase(a.strStreetName, b.strStreetName); c != 0) return c < 0;
        if (const int c = CompareNoCase(a.strRace, b.strRace); c != 0) return c < 0;
        return a.strPath < b.strPath;
    });
    return list;
}

}  // namespace

std::vector<ArchetypeEntry> FindArchetypes(const CString& strFolder) {
    std::vector<ArchetypeEntry> list;
    for (const NpcFileEntry& e : ListNpcFiles(CPath::FromSystem(strFolder)))
        AddIfArchetype(list, ReadLibraryRow(strFolder, e));
    return Ordered(std::move(list));
}

std::vector<ArchetypeEntry> ArchetypesOf(const CLibraryModel& model) {
    std::vector<ArchetypeEntry> list;
    // Every row known, the ones the filter hides too.
    for (const NpcFileEntry& e : model.Entries()) AddIfArchetype(list, *model.FindFile(e.strRelPath));
    return Ordered(std::move(list));
}

std::unique_ptr<CNPC> NewFromArchetype(const CNPC& archetype) {
    std::unique_ptr<CNPC> pNew(archetype.Clone());
    pNew->SetArchetype(FALSE);
    pNew->SetStreetName("New");
    pNew->SetRealName("New");
    return pNew;
}

// Writes the seed corpus of the fuzz targets, made by the system's own code:
//   make_corpus DIR   fills DIR/npc (character files) and DIR/import (their JSON exports).
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "cli/npc_json.h"
#include "fuzz_support.h"
#include "rules/race.h"

namespace {

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

bool MakeFolder(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST; }

std::vector<std::string> RecordSeeds() {
    std::vector<std::string> seeds;
    {
        CNPC npc;  // the default record
        seeds.push_back(RecordBytes(npc));
    }
    for (const RaceInfo& race : g_raceTable) {
        CNPC npc;
        npc.SetRace(race.pszName);
        npc.SetRaceNotes(race.pszNotes);
        ApplyRaceAttributes(npc, race);
        npc.SetStreetName("Skar");
        npc.SetSkills("Firearms 6\r\nStealth 4\r\n");
        seeds.push_back(RecordBytes(npc));
    }
    {
        CNPC npc;  // texts at the length-prefix boundaries, bytes above 0x7F, odd values
        npc.SetStreetName(std::string(254, 'a'));
        npc.SetRealName(std::string(255, 'b'));
        npc.SetDescription(std::string(300, 'c'));
        npc.SetGear("\x80\x81\x8D\x8F\x90\x9D\xE9\xFF caf\xE9\r\n");
        npc.SetStat(statBody, valNatural, -5);
        npc.SetStat(statBody, valModified, 30000);
        npc.SetStat(statEssence, valModified, -1);
        npc.SetRaceDefaults(2);
        npc.SetArchetype(-1);
        npc.SetDamage(damageStun, 10);
        npc.SetDamage(damagePhysical, 10);
        npc.SetDamage(damageOverflow, 4);
        seeds.push_back(RecordBytes(npc));
    }
    {
        CNPC npc;  // all twelve texts empty: the shortest file
        npc.SetStreetName("");
        npc.SetRealName("");
        npc.SetDescription("");
        npc.SetRace("");
        npc.SetRaceNotes("");
        npc.SetOtherRaceNotes("");
        const std::string shortest = RecordBytes(npc);
        seeds.push_back(shortest);
        seeds.push_back(shortest.substr(0, shortest.size() - 1));  // one byte short
        seeds.push_back(shortest + "trailing bytes");
        // The same record with its first text in the 16-bit and the 32-bit length forms.
        seeds.push_back(std::string("\xFF\x00\x00", 3) + shortest.substr(1));
        seeds.push_back(std::string("\xFF\xFF\xFF\x00\x00\x00\x00", 7) + shortest.substr(1));
        // A first text announcing 4 GiB - 1 bytes.
        seeds.push_back(std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 7) + shortest.substr(1));
    }
    return seeds;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_corpus DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    if (!MakeFolder(dir) || !MakeFolder(dir + "/npc") || !MakeFolder(dir + "/import")) {
        std::fprintf(stderr, "make_corpus: cannot create the folders under %s\n", dir.c_str());
        return 1;
    }
    const std::vector<std::string> seeds = RecordSeeds();
    int nJson = 0;
    for (size_t i = 0; i < seeds.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/seed-%02zu", i);
        if (!WriteFile(dir + "/npc" + name + ".npc", seeds[i])) return 1;
        CNPC npc;
        try {
            LoadRecordBytes(seeds[i], npc);
        } catch (const CException&) {
            continue;  // the broken seeds have no export
        }
        if (!WriteFile(dir + "/import" + name + ".json", NpcToJson(npc))) return 1;
        ++nJson;
    }
    std::printf("make_corpus: %zu character files, %d JSON files in %s\n", seeds.size(), nJson, dir.c_str());
    return 0;
}

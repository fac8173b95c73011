// Writes the seed corpus of the fuzz targets, made by the system's own code:
//   make_corpus DIR   fills DIR/npc (character files), DIR/import (their JSON exports) and DIR/hive
//                     (hives written through the registry calls, and a few written by hand).
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <cstdlib>

#include "format/npc_json.h"
#include "fuzz_support.h"
#include "platform/base/registry.h"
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

void SetValue(HKEY h, const char* name, DWORD type, const std::string& data) {
    RegSetValueExA(h, name, 0, type, reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size()));
}

std::string Dword(int32_t v) {
    std::string d(4, '\0');
    for (size_t i = 0; i < 4; ++i) d[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFFu);
    return d;
}

// Hives written through the registry calls, as the program writes its settings; returns false when
// the calls fail.
bool WriteHiveSeeds(const std::string& dir) {
    const char* const kKey = "Software\\Ostrevan\\Duskwire\\Folkrin";
    for (int i = 0; i < 3; ++i) {
        const std::string path = dir + "/seed-" + std::to_string(i) + ".reg";
        ::unlink(path.c_str());
        ::setenv("FOLKRIN_REGISTRY", path.c_str(), 1);
        HKEY h = nullptr;
        if (RegCreateKeyA(HKEY_CURRENT_USER, kKey, &h) != ERROR_SUCCESS) return false;
        SetValue(h, "Main:X", REG_DWORD, Dword(-8));
        SetValue(h, "Main:Y", REG_DWORD, Dword(20));
        if (i >= 1) {
            SetValue(h, "NPC Save Dir", REG_SZ, std::string("/home/gm/Runs \"Docks\"\\\xE9t\xE9/") + '\0');
            SetValue(h, "Edit NPC:X", REG_DWORD, Dword(300));
            SetValue(h, "Edit NPC:Y", REG_DWORD, Dword(-1));
        }
        if (i == 2) {
            SetValue(h, "", REG_SZ, std::string(1, '\0'));  // the default value, empty
            SetValue(h, "Short", REG_SZ, std::string("abcd"));  // 4 bytes, no terminator
            SetValue(h, "Lines", REG_SZ, std::string("a\r\nb\tc") + '\0');  // not printable: hex(1)
            SetValue(h, "Blob", REG_BINARY, std::string("\x00\x01\xFE\xFF", 4));
            SetValue(h, "None", REG_NONE, std::string());
            HKEY other = nullptr;
            if (RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Other\\Deep\\Key", &other) == ERROR_SUCCESS) {
                SetValue(other, "n", REG_DWORD, Dword(7));
                RegCloseKey(other);
            }
        }
        RegCloseKey(h);
        ::unlink((path + ".lock").c_str());
    }
    ::unsetenv("FOLKRIN_REGISTRY");
    return true;
}

// Hives written by hand: forms the program does not write but a person or another tool may.
const char* const kHandHives[] = {
    ("REGEDIT4\r\n\r\n; settings\r\n[HKEY_CURRENT_USER\\Software\\Ostrevan]\r\n@=\"top\"\r\n"
     "\"Bin\"=hex:01,02,\\\r\n  03,04\r\n\r\n[hkey_current_user\\software\\ostrevan]\r\n\"Bin\"=dword:1\r\n"),
    "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=hex(7):61,00,00\n\"y\"=hex(ffffffff):\n[HKEY_CURRENT_USER]\n\"z\"=\"\"\n",
    "REGEDIT4\r\n[HKEY_CURRENT_USER\\A]\r\n\"x\"=dword:zz\r\n",  // not a hive this layer reads
    "",
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_corpus DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    if (!MakeFolder(dir) || !MakeFolder(dir + "/npc") || !MakeFolder(dir + "/import") || !MakeFolder(dir + "/hive")) {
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
    if (!WriteHiveSeeds(dir + "/hive")) {
        std::fprintf(stderr, "make_corpus: the registry calls failed under %s/hive\n", dir.c_str());
        return 1;
    }
    int nHand = 0;
    for (const char* text : kHandHives) {
        if (!WriteFile(dir + "/hive/hand-" + std::to_string(nHand++) + ".reg", text)) return 1;
    }
    std::printf("make_corpus: %zu character files, %d JSON files, %d hives in %s\n", seeds.size(), nJson, 3 + nHand,
                dir.c_str());
    return 0;
}

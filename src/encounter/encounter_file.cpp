/*
 * Turns an encounter into JSON text and back, and carries damage counters from an open encounter
 * into the sheets its combatants came from. Writing builds the JSON in StateJson and
 * CombatantJson. Reading goes back through StateFromJson and CombatantFromJson, whose Fault
 * exceptions the outer functions turn into a false result or a CFileException. Encounter files
 * store sheet paths relative to their own folder, while recovery files pass an empty base and keep
 * paths as they stand. Write-back takes two steps: WriteBackTargets compares file stamps, then
 * WriteDamageBack reads each sheet afresh before saving it.
 */
#include "encounter/encounter_file.h"

#include <climits>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "format/npc_json.h"
#include "model/npc_file.h"
#include "platform/base/exceptions.h"
#include "platform/base/file.h"
#include "platform/base/system.h"

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

constexpr const char kFormat[] = "folkrin-encounter";
// StateFromJson accepts exactly this number, so raising it also shuts out files already saved with
// the old one unless the check there changes too.
constexpr int kVersion = 1;

// These words are the file format: CombatantFromJson matches the same three spellings, so a change
// here must be made there as well.
const char* KindName(CombatantKind kind) {
    switch (kind) {
        case CombatantKind::file: return "file";
        case CombatantKind::copy: return "copy";
        case CombatantKind::player: return "player";
    }
    return "copy";
}

// Decides whether a path can be stored as a JSON string, because the JSON library's dump throws on
// text that is not UTF-8. The lead byte gives the number n of following bytes and the top bits of
// the code point, and each following byte adds six bits. E2 82 AC has n = 2 and goes 0x2, 0x82,
// 0x20AC. Empty text passes.
bool IsUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t n = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        for (size_t k = 1; k <= n; ++k) {
            // A sequence cut off by the end of the text is refused before its missing byte is
            // read.
            if (i + k >= s.size()) return false;
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Refuses what the bit patterns alone let through: overlong forms, surrogates and values
        // past 0x10FFFF. C0 80 decodes to 0, below the 0x80 that two bytes must reach, and ED A0
        // 80 decodes to 0xD800.
        if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += n + 1;
    }
    return true;
}

std::string ToHex(std::string_view s) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : s) {
        // The cast matters where char is signed: byte E9 would be -23, and shifting that gives a
        // negative index into the digits.
        hex += kDigits[static_cast<unsigned char>(c) >> 4];
        hex += kDigits[static_cast<unsigned char>(c) & 15];
    }
    return hex;
}

// The reverse of ToHex, taking capitals as well: "c3" gives 12 * 16 + 3 = 195, the byte C3. An odd
// length returns false with *pOut untouched, but a bad digit returns false with the bytes before
// it already in *pOut, so use the output only after true.
bool FromHex(std::string_view hex, std::string* pOut) {
    if (hex.size() % 2 != 0) return false;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    pOut->clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = digit(hex[i]);
        const int lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        *pOut += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

// Going through u8string makes the path library take the bytes as UTF-8. From a plain std::string,
// Windows would read them in the active code page.
fs::path PathOf(const CPath& path) { return fs::path(std::u8string(path.Native().begin(), path.Native().end())); }
// A path kept in the file: "/" between folders on every system.
CString TextOf(const fs::path& p) {
    const std::u8string u = p.generic_u8string();
    return CString(u.begin(), u.end());
}
// A path for opening: the system's separators, as a file dialog gives it.
CPath SystemPathOf(const fs::path& p) {
    const std::u8string u = p.u8string();
    return CPath::FromSystem(std::string(u.begin(), u.end()));
}

// The path as it is kept in the file (the system's bytes, "/" between folders): relative to the base
// folder when one leads there.
CString StoredPath(const CPath& file, const CPath& baseFolder) {
    if (baseFolder.empty()) return file.Native();
    std::error_code ec;
    const fs::path full = fs::absolute(PathOf(file), ec).lexically_normal();
    if (ec) return file.Native();
    const fs::path base = fs::absolute(PathOf(baseFolder), ec).lexically_normal();
    if (ec) return file.Native();
    const fs::path rel = full.lexically_relative(base);
    // An empty result means that no relative path exists, as between two drives on Windows.
    if (rel.empty()) return file.Native();
    return TextOf(rel);
}

// The file a path kept in the file names.
CPath ResolvedPath(const CString& strStored, const CPath& baseFolder) {
    const CPath storedPath = CPath::FromSystem(strStored);
    const fs::path stored = PathOf(storedPath);
    if (stored.is_absolute() || baseFolder.empty()) return storedPath;
    return SystemPathOf((PathOf(baseFolder) / stored).lexically_normal());
}

Json RecordJson(const CNPC& npc) { return Json::parse(NpcToJson(npc)); }

// Writes one combatant in the shape CombatantFromJson expects. A file combatant gets a path and no
// record, and the other kinds get their record inline, so their pRecord must be set. The id is
// left out, as loading hands out new ones.
Json CombatantJson(const Combatant& c, const CPath& baseFolder) {
    Json j;
    j["kind"] = KindName(c.kind);
    j["name"] = c.strName;
    if (c.kind == CombatantKind::file) {
        const CString stored = StoredPath(c.strFile, baseFolder);
        // Just one of the two keys is written, and the reader looks for "fileBytes" first.
        if (IsUtf8(stored)) {
            j["file"] = stored;
        } else {
            j["fileBytes"] = ToHex(stored);  // a file name that is no UTF-8 text, kept byte for byte
        }
    }
    j["reaction"] = c.nReaction;
    j["dice"] = c.nDice;
    if (c.init.bHasScore) {
        Json init;
        init["score"] = c.init.nScore;
        init["typed"] = c.init.bTyped;
        init["rolled"] = c.init.dice;
        j["initiative"] = std::move(init);
    } else {
        // An explicit null says that there is no score yet. The reader requires the key, so
        // leaving it out would make the file unreadable.
        j["initiative"] = nullptr;
    }
    j["damage"] = {
        {"stun", c.Damage(damageStun)}, {"physical", c.Damage(damagePhysical)}, {"overflow", c.Damage(damageOverflow)}};
    if (c.kind != CombatantKind::file) j["record"] = RecordJson(*c.pRecord);
    return j;
}

// Reports bad content from any depth of the reading code. The outer readers catch
// std::invalid_argument, so another exception type would slip past them.
[[noreturn]] void Fault(const std::string& text) { throw std::invalid_argument(text); }

// Returns a reference into obj, which must outlive it. The where text names the spot in the
// message, as in: combatant 2 has no "name".
const Json& Member(const Json& obj, const char* key, const std::string& where) {
    const auto it = obj.find(key);
    if (it == obj.end()) Fault(where + " has no \"" + key + "\"");
    return *it;
}

int IntMember(const Json& obj, const char* key, const std::string& where, int nMin, int nMax) {
    const Json& v = Member(obj, key, where);
    // Only numbers written as integers pass: 3 is accepted, 3.0 and "3" are not.
    if (!v.is_number_integer()) Fault(where + ": \"" + key + "\" is not a whole number");
    // The value is read as 64 bits and compared before it is narrowed, so 70000 for a SHORT range
    // is reported instead of wrapping to 4464.
    const auto n = v.get<int64_t>();
    if (n < nMin || n > nMax) {
        Fault(where + ": \"" + key + "\" is " + std::to_string(n) + ", outside " + std::to_string(nMin) + " to " +
              std::to_string(nMax));
    }
    return static_cast<int>(n);
}

std::string TextMember(const Json& obj, const char* key, const std::string& where) {
    const Json& v = Member(obj, key, where);
    if (!v.is_string()) Fault(where + ": \"" + key + "\" is not a text");
    return v.get<std::string>();
}

// Builds a combatant in three stages: the saved fields are checked, the record is read from its
// sheet or from the inline JSON, and the saved damage is laid over that record. Wrong content
// throws through Fault and ends the whole load, while a sheet that cannot be read only adds a
// warning. The caller assigns nId.
Combatant CombatantFromJson(const Json& j, size_t nIndex, const CPath& baseFolder,
                            std::vector<std::string>* pWarnings) {
    // Messages count from 1, so list index 0 is reported as "combatant 1".
    const std::string where = "combatant " + std::to_string(nIndex + 1);
    if (!j.is_object()) Fault(where + " is not an object");
    Combatant c;
    const std::string kind = TextMember(j, "kind", where);
    if (kind == "file") {
        c.kind = CombatantKind::file;
    } else if (kind == "copy") {
        c.kind = CombatantKind::copy;
    } else if (kind == "player") {
        c.kind = CombatantKind::player;
    } else {
        Fault(where + ": unknown kind \"" + kind + "\"");
    }
    c.strName = TextMember(j, "name", where);
    c.nReaction = IntMember(j, "reaction", where, SHRT_MIN, SHRT_MAX);
    c.nDice = IntMember(j, "dice", where, SHRT_MIN, SHRT_MAX);
    const Json& init = Member(j, "initiative", where);
    if (init.is_object()) {
        c.init.bHasScore = true;
        c.init.nScore = IntMember(init, "score", where + " initiative", -100000, 100000);
        const Json& typed = Member(init, "typed", where + " initiative");
        if (!typed.is_boolean()) Fault(where + ": \"typed\" is not true or false");
        c.init.bTyped = typed.get<bool>();
        const Json& rolled = Member(init, "rolled", where + " initiative");
        if (!rolled.is_array()) Fault(where + ": \"rolled\" is not a list");
        for (const Json& d : rolled) {
            if (!d.is_number_integer() || d.get<int64_t>() < 1 || d.get<int64_t>() > 6) {
                Fault(where + ": a rolled die is not 1 to 6");
            }
            c.init.dice.push_back(d.get<int>());
        }
    } else if (!init.is_null()) {
        Fault(where + ": \"initiative\" is neither an object nor null");
    }
    const Json& damage = Member(j, "damage", where);
    if (!damage.is_object()) Fault(where + ": \"damage\" is not an object");
    // The SHORT range is enforced here so that the casts in the SetDamage calls below lose
    // nothing.
    const int nStun = IntMember(damage, "stun", where + " damage", SHRT_MIN, SHRT_MAX);
    const int nPhysical = IntMember(damage, "physical", where + " damage", SHRT_MIN, SHRT_MAX);
    const int nOverflow = IntMember(damage, "overflow", where + " damage", SHRT_MIN, SHRT_MAX);

    std::shared_ptr<CNPC> pRecord;
    if (c.kind == CombatantKind::file) {
        CString stored;
        if (j.contains("fileBytes")) {
            if (!FromHex(TextMember(j, "fileBytes", where), &stored)) Fault(where + ": \"fileBytes\" is not hex");
        } else {
            stored = TextMember(j, "file", where);
        }
        if (stored.empty()) Fault(where + ": the file name is empty");
        c.strFile = ResolvedPath(stored, baseFolder);
        pRecord = std::make_shared<CNPC>();
        try {
            // The stamp is taken before the sheet is read. If the file changes during the read,
            // the stamp is the older one and WriteBackTargets reports the change; taken
            // afterwards, it would hide it.
            c.stamp = StampOf(c.strFile);
            LoadNpcFile(c.strFile, *pRecord);
            // The sheet's present values replace the saved reaction and dice. These lines run
            // after the load, so when the load throws, the saved numbers stay in use.
            c.nReaction = pRecord->GetStat(statReaction, valModified);
            c.nDice = pRecord->GetStat(statDice, valModified);
        } catch (const CMemoryException&) {
            throw;
        } catch (const CException& e) {
            if (pWarnings) pWarnings->push_back(e.GetErrorMessage());
            // A fresh record drops whatever a failed read had already filled in. It also gives the
            // damage counters below somewhere to go, so pRecord is set for missing combatants too.
            pRecord = std::make_shared<CNPC>();
            c.bMissing = true;
            c.stamp = FileStamp{};
        }
    } else {
        const Json& record = Member(j, "record", where);
        if (!record.is_object()) Fault(where + ": \"record\" is not an object");
        std::string error;
        std::unique_ptr<CNPC> p = NpcFromJson(record.dump(), &error);
        if (!p) Fault(where + " record: " + error);
        pRecord = std::shared_ptr<CNPC>(std::move(p));
    }
    // The encounter's counters win over those in the sheet: a sheet with 2 stun and an encounter
    // with 5 gives a combatant with 5. The .npc file itself stays unchanged until WriteDamageBack.
    pRecord->SetDamage(damageStun, static_cast<SHORT>(nStun));
    pRecord->SetDamage(damagePhysical, static_cast<SHORT>(nPhysical));
    pRecord->SetDamage(damageOverflow, static_cast<SHORT>(nOverflow));
    c.pRecord = std::move(pRecord);
    return c;
}

// Reads in 64 KiB pieces and checks the total after each one, so the limit holds without asking
// for the file size, and at most one buffer beyond it is kept in memory. A file of exactly
// kMaxEncounterBytes is accepted.
CString ReadFileBounded(const CPath& path) {
    CFile file(path, CFile::modeRead);
    CString data;
    char buf[65536];
    for (;;) {
        const UINT n = file.Read(buf, sizeof buf);
        if (n == 0) break;
        data.append(buf, n);
        if (data.size() > kMaxEncounterBytes) {
            file.Abort();
            throw CFileException(CFileException::invalidFile, path);
        }
    }
    file.Close();
    return data;
}

void WriteWholeFile(const CPath& path, const std::string& text) {
    CFile file(path, CFile::modeCreate | CFile::modeWrite);
    size_t nDone = 0;
    while (nDone < text.size()) {
        // Write takes its count as a UINT, so the text goes out in pieces of at most 1 GiB and the
        // cast cannot cut the number short.
        const size_t n = std::min<size_t>(text.size() - nDone, size_t{1} << 30);
        file.Write(text.data() + nDone, static_cast<UINT>(n));
        nDone += n;
    }
    file.Close();
}

Json StateJson(const EncounterState& state, const CPath& baseFolder) {
    Json j;
    j["format"] = kFormat;
    j["version"] = kVersion;
    j["turn"] = state.nTurn;
    j["pass"] = state.nPass;
    Json marker = nullptr;
    Json list = Json::array();
    for (size_t i = 0; i < state.combatants.size(); ++i) {
        // The marker is stored as a list position, because ids are not saved. With ids 4, 7, 9 and
        // nMarker 7, the file gets 1. It stays null when no combatant has the marker's id.
        if (state.combatants[i].nId == state.nMarker) marker = i;
        list.push_back(CombatantJson(state.combatants[i], baseFolder));
    }
    j["marker"] = std::move(marker);
    j["combatants"] = std::move(list);
    return j;
}

// Checks format and version before anything else, then loads the combatants, and only then the
// marker, which needs their new ids. Keys it does not ask for are ignored, which lets recovery
// files add their own.
EncounterState StateFromJson(const Json& j, const CPath& baseFolder, std::vector<std::string>* pWarnings) {
    if (!j.is_object()) Fault("the file is not a JSON object");
    // The contains test must come first: on a const object, operator[] with a key that is not
    // there is undefined.
    if (!j.contains("format") || j["format"] != kFormat)
        Fault("the file is no encounter (no \"format\": \"folkrin-encounter\")");
    // The range goes up to INT32_MAX so that version 2 gets the message about a later version and
    // not one about a number out of range.
    const int nVersion = IntMember(j, "version", "the file", 1, INT32_MAX);
    if (nVersion != kVersion) Fault("the file is of a later version (" + std::to_string(nVersion) + ")");
    EncounterState state;
    state.nTurn = IntMember(j, "turn", "the file", 0, INT32_MAX);
    state.nPass = IntMember(j, "pass", "the file", 0, INT32_MAX);
    const Json& list = Member(j, "combatants", "the file");
    if (!list.is_array()) Fault("\"combatants\" is not a list");
    for (size_t i = 0; i < list.size(); ++i) {
        state.combatants.push_back(CombatantFromJson(list[i], i, baseFolder, pWarnings));
        // Ids are handed out in list order, so they may differ from those the combatants had when
        // saved.
        state.combatants.back().nId = state.nNextId++;
    }
    const Json& marker = Member(j, "marker", "the file");
    if (marker.is_number_integer()) {
        const auto n = marker.get<int64_t>();
        // The position must lie inside the list: with three combatants, 0 to 2 are valid and 3 is
        // refused.
        if (n < 0 || static_cast<size_t>(n) >= state.combatants.size()) Fault("\"marker\" names no combatant");
        state.nMarker = state.combatants[static_cast<size_t>(n)].nId;
    } else if (!marker.is_null()) {
        Fault("\"marker\" is neither a number nor null");
    }
    // Once a turn has begun, passes count from 1, so turn 3 with pass 0 loads as turn 3, pass 1.
    if (state.nTurn > 0 && state.nPass < 1) state.nPass = 1;
    return state;
}

}  // namespace

std::string EncounterToJson(const EncounterState& state, const CPath& baseFolder) {
    return StateJson(state, baseFolder).dump(2) + "\n";
}

bool EncounterFromJson(std::string_view json, const CPath& baseFolder, EncounterState* pState, std::string* pError,
                       std::vector<std::string>* pWarnings) {
    try {
        const Json j = Json::parse(json);
        *pState = StateFromJson(j, baseFolder, pWarnings);
        return true;
    } catch (const Json::exception& e) {
        if (pError) *pError = std::string("not valid JSON: ") + e.what();
    } catch (const std::invalid_argument& e) {
        if (pError) *pError = e.what();
    }
    return false;
}

void SaveEncounterFile(const CPath& path, const EncounterState& state) {
    // The file's own folder is the base, and LoadEncounterFile uses the same rule, so an encounter
    // and its sheets can be moved together.
    WriteWholeFile(path, EncounterToJson(state, path.Folder()));
}

EncounterState LoadEncounterFile(const CPath& path, std::vector<std::string>* pWarnings, std::string* pError) {
    // A failure to read throws from here with *pError untouched; *pError is set only when the
    // content is at fault.
    const CString text = ReadFileBounded(path);
    EncounterState state;
    std::string error;
    if (!EncounterFromJson(text, path.Folder(), &state, &error, pWarnings)) {
        if (pError) *pError = "\"" + path.Native() + "\": " + error;
        throw CFileException(CFileException::invalidFile, path);
    }
    return state;
}

void WriteEncounterRecoveryFile(const CPath& path, const EncounterState& state, const CPath& savedPath) {
    // With an empty base, StoredPath returns each path as it stands. The recovery file lies in
    // another folder than the encounter, so relative paths would not fit both.
    Json j = StateJson(state, CPath());
    if (IsUtf8(savedPath.Native())) {
        j["savedAs"] = savedPath.Native();
    } else {
        j["savedAsBytes"] = ToHex(savedPath.Native());
    }
    WriteWholeFile(path, j.dump(1) + "\n");
}

EncounterState ReadEncounterRecoveryFile(const CPath& path, CPath* pSavedPath, std::vector<std::string>* pWarnings) {
    const CString text = ReadFileBounded(path);
    try {
        const Json j = Json::parse(text);
        EncounterState state = StateFromJson(j, CPath(), pWarnings);
        CString saved;
        if (const auto it = j.find("savedAs"); it != j.end() && it->is_string()) saved = it->get<std::string>();
        if (const auto it = j.find("savedAsBytes"); it != j.end() && it->is_string())
            FromHex(it->get<std::string>(), &saved);
        if (pSavedPath) *pSavedPath = CPath::FromSystem(saved);
        // Both kinds of bad content are caught below with empty handlers and end in the one throw
        // after them. The reason is dropped, as this function has no way to pass it on.
        return state;
    } catch (const Json::exception&) {
    } catch (const std::invalid_argument&) {
    }
    throw CFileException(CFileException::invalidFile, path);
}

std::vector<WriteBackTarget> WriteBackTargets(const CEncounter& encounter) {
    std::vector<WriteBackTarget> targets;
    for (const Combatant& c : encounter.Combatants()) {
        if (c.kind != CombatantKind::file) continue;
        const FileStamp now = StampOf(c.strFile);
        // A file counts as changed when its sheet was never read, when its present stamp cannot be
        // told, or when the stamp differs from the one taken at load.
        targets.push_back(WriteBackTarget{c.nId, c.strFile, c.bMissing || !now.bKnown || !(now == c.stamp)});
    }
    return targets;
}

std::vector<std::string> WriteDamageBack(CEncounter& encounter, const std::vector<WriteBackTarget>& targets) {
    std::vector<std::string> errors;
    for (const WriteBackTarget& t : targets) {
        // Targets are looked up again by id, so one whose combatant has since been removed is
        // passed over without an error.
        const Combatant* c = encounter.Find(t.nId);
        if (!c || c->kind != CombatantKind::file) continue;
        try {
            std::unique_ptr<CNPC> pNow;
            // The sheet is read as it is now and only its damage is replaced, so other edits made
            // to the file since the encounter was opened are kept.
            if (sys::AnythingAt(c->strFile)) {
                pNow = std::make_unique<CNPC>();
                LoadNpcFile(c->strFile, *pNow);
            } else if (c->bMissing) {
                // Its sheet was never read: there is nothing to write but the counters.
                errors.push_back("\"" + c->strFile.Native() + "\" is not there, and the encounter has no sheet of " +
                                 c->strName + " to write in its place.");
                continue;
            } else {
                pNow.reset(c->pRecord->Clone());  // gone since it was read: written again whole
            }
            for (int nTrack = 0; nTrack < kDamageTrackCount; ++nTrack) pNow->SetDamage(nTrack, c->Damage(nTrack));
            SaveNpcFile(c->strFile, *pNow);
            // The stamp is renewed after saving. Otherwise this write would itself show up as a
            // change on disk at the next WriteBackTargets.
            encounter.SetFileStamp(t.nId, StampOf(c->strFile));
        } catch (const CMemoryException&) {
            throw;
        } catch (const CException& e) {
            errors.push_back(e.GetErrorMessage());
        }
    }
    return errors;
}

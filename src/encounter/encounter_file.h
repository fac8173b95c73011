// The .encounter file: an encounter as JSON (docs/encounter.schema.json describes it), the recovery
// file kept beside the settings while an encounter is open, and the writing of damage back into the
// .npc files that combatants stand for.
//
// A combatant from a file keeps its path relative to the encounter file, its counters and its score;
// its record is read from the file again when the encounter is opened. A copy or a player character
// keeps its whole record inline. Every file is written through the platform's CFile, which replaces
// the target atomically.
#pragma once

#include <string>
#include <vector>

#include "encounter/encounter.h"
#include "platform/base/path.h"
#include "platform/base/types.h"

// The encounter as JSON text. File paths are made relative to baseFolder (absolute when it is
// empty, or when no relative path leads there).
std::string EncounterToJson(const EncounterState& state, const CPath& baseFolder);

// The state in JSON text, file paths resolved against baseFolder and the files read. False, with
// *pError naming the fault, when the text is no encounter. A file combatant whose file cannot be read
// stays in, marked missing, with its saved name, counters and score; each such file is named in
// *pWarnings.
bool EncounterFromJson(std::string_view json, const CPath& baseFolder, EncounterState* pState, std::string* pError,
                       std::vector<std::string>* pWarnings);

// Saves the encounter to the file (replacing it atomically); throws CFileException.
void SaveEncounterFile(const CPath& path, const EncounterState& state);
// Reads an encounter file; throws CFileException for a file that cannot be read, and for one that is
// no encounter (invalidFile, the fault in *pError).
EncounterState LoadEncounterFile(const CPath& path, std::vector<std::string>* pWarnings, std::string* pError);
// The most an encounter file may hold: far more than thousands of combatants need.
inline constexpr size_t kMaxEncounterBytes = size_t{256} << 20;

// --- recovery (whose file is whose: encounter_recovery.h) ---
// Writes the open encounter to a recovery file with absolute paths, and the file it was opened from
// or last saved to (empty for one never saved). Throws CFileException.
void WriteEncounterRecoveryFile(const CPath& path, const EncounterState& state, const CPath& savedPath);
// Reads a recovery file; *pSavedPath gets the file the encounter belongs to. Throws as
// LoadEncounterFile.
EncounterState ReadEncounterRecoveryFile(const CPath& path, CPath* pSavedPath, std::vector<std::string>* pWarnings);

// --- writing damage back ---
struct WriteBackTarget {
    int nId = 0;
    CPath strFile;
    bool bChanged = false;  // the file changed on disk (or is gone) since the encounter read it
};
// The file combatants whose counters write back would write, with whether each file changed on disk.
std::vector<WriteBackTarget> WriteBackTargets(const CEncounter& encounter);
// Writes the counters of the targets into their files: each file is read as it is now, gets the
// combatant's three damage counters, and is saved atomically (a file that is gone is written from the
// combatant's record; one that was already gone when the encounter was opened is not, as its sheet is
// unknown). A file that fails is named in the result and the others still go through.
// Copies and player characters are never written.
std::vector<std::string> WriteDamageBack(CEncounter& encounter, const std::vector<WriteBackTarget>& targets);

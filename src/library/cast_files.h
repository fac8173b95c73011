// Managing the cast's files: a new character, copies of one, and a character renamed, street name and
// file name together. Every write goes through the one character-file helper (SaveNpcFile), which
// replaces its target atomically; no call here writes over a file that is already there.
//
// Street names are the record's texts (the code page); paths are the system's. A street name is
// "taken" as the caller says (the names of the Library's rows, letter case aside); a file name is
// taken when anything is at that path.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/path.h"
#include "platform/base/types.h"

using NameTaken = std::function<bool(const CString& strStreetName)>;

// True when something is at the path (a file, a folder, a link to either; an error other than "not
// found" counts as taken too).
bool PathTaken(const CPath& path);

// Writes a default character into the folder as "New.npc", or "New 2.npc", "New 3.npc" ... when
// that is taken; its street name is the file's name without ".npc". Returns the full path.
// Throws CFileException when it cannot be written.
CPath WriteNewCharacter(const CPath& folder, const NameTaken& nameTaken);

// Writes nCount copies of the character beside its file, with the archetype flag cleared. The copies'
// street names are numbered on from the original's ("Guard" -> "Guard 2", "Guard 3"; "Guard 3" ->
// "Guard 4"), skipping the names taken and those written already, and their files are named after
// them. Returns the full paths written, in order. Throws on the first failure (what was written before
// it stays).
std::vector<CPath> DuplicateCharacter(const CPath& path, int nCount, const NameTaken& nameTaken);

// What a rename would do, or why it cannot: the message is empty when it can.
struct RenamePlan {
    CString strMessage;  // the refusal, in the code page
    CPath strNewPath;  // the file after the rename (the same path when the file name stays)
};
// The street name must not be empty nor taken by another character, and the file named after it must
// not be there already (unless it is this character's own file).
RenamePlan PlanRename(const CPath& path, const CString& strOldStreetName, const CString& strNewStreetName,
                      const NameTaken& nameTaken);
// Gives the character the new street name, then its file the new name. Throws CFileException.
void RenameCharacter(const CPath& path, const CString& strNewStreetName, const RenamePlan& plan);

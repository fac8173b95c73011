// The folder walker: every entry of a folder and its subfolders that a caller asks for, in the
// natural order of names, with every one that cannot be read named with its cause.
//
// The walk never opens a file: it looks at each entry relative to its open folder. So a FIFO or a
// device named like a wanted file is reported, never read from, and a folder chain deeper than the
// longest path the system opens is still walked (what lies beyond that length is reported). Links to
// folders are not followed, so a loop of links cannot make the walk endless. Memory grows with the
// wanted entries of the folder being read and the subfolders still to walk, never with the others.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/path.h"
#include "platform/base/system.h"

struct WalkEntry {
    enum class Kind {
        folder,  // a folder that was read: reported before what it holds
        file,  // a wanted regular file (or a link to one)
        problem,  // a wanted entry that is no regular file, or a folder that could not be read
    };
    Kind kind = Kind::file;
    CPath strRelPath;  // relative to the walked folder, names joined with '/'; empty for itself
    CPath strPath;  // the walked folder's path joined with strRelPath
    sys::FileFacts facts;  // of the file; of the entry itself, where known, for a problem
    int nError = 0;  // for a problem: the errno of the cause, or 0 when it is no file
    std::string strProblem;  // for a problem: a sentence naming the path and the cause
};

// The deepest a walk goes below its folder: far beyond any real cast, and a bound on the folders
// it holds open at once. A folder deeper than this is a problem.
inline constexpr size_t kMaxWalkDepth = 200;

// Walks the folder at folder: for each subfolder, and each entry whose name isWanted(name) says
// yes to, calls onEntry, folder by folder, each folder's entries in the natural order of their
// names (NaturalCompare), a subfolder's contents right after it; a subfolder sorts as its name with
// a "/" after it, so that its paths fall where they would among its neighbours ("a.npc", then
// "a/z.npc", then "a1.npc"). Returns 0, or the errno when the folder itself cannot be opened or
// read (then onEntry was not called).
int WalkFolder(const CPath& folder, const std::function<bool(std::string_view name)>& isWanted,
               const std::function<void(const WalkEntry&)>& onEntry);

/*
 * Walks a folder tree depth first in natural name order and hands each folder, wanted file and
 * problem to a callback. For each folder, List reads and sorts the names, Walk goes through them,
 * and Subfolder and Entry deal with one name each; Subfolder calls Walk again for the level below.
 * Folders are opened and entries examined relative to the open parent, while the full path is put
 * together only for reports and messages. A failure below the root is reported as a problem and
 * the walk goes on; only a failure at the root is returned to the caller.
 */
#include "platform/base/folder_walk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/base/natural_order.h"

namespace {

// An entry to walk: its name, with a "/" after it for a folder. So the natural order of these names
// puts a folder's contents where its paths go among its neighbours ("a.npc" before "a/z.npc").
struct Found {
    // The slash takes part in the sorting only; Name() removes it before the name is used to open
    // or report anything.
    std::string key;
    bool bFolder = false;
    std::string Name() const { return bFolder ? key.substr(0, key.size() - 1) : key; }
};

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// The cause of a failure in plain words.
std::string CauseOf(int err) {
    // The result is the tail of a sentence begun by the caller, so it starts in lower case and has
    // no full stop.
    switch (err) {
        case EACCES:
        case EPERM: return "permission denied";
        case ENOENT: return "it is no longer there";
        case ENOTDIR: return "it is not a folder";
        case ELOOP: return "it runs through a loop of symbolic links, or through too many of them";
        case ENAMETOOLONG: return "its path is longer than the system allows";
        case EMFILE:
        case ENFILE: return "too many files are open";
        case EIO: return "a hardware error occurred";
        default: return std::strerror(err);
    }
}

// What an entry that is no regular file is, for the reader.
std::string NotAFile(const sys::FileFacts& facts) {
    // The link prefix is set once so that each answer below can describe both the thing itself and
    // a link to it.
    const std::string link = facts.bLink ? "a link to " : "";
    if (facts.kind == sys::PathKind::folder) return "is " + link + "a folder; links to folders are not followed";
    switch (facts.special) {
        case sys::SpecialKind::fifo:
            return "is " + link + "a FIFO (a named pipe), not a character file; it was not opened";
        case sys::SpecialKind::device: return "is " + link + "a device, not a character file; it was not opened";
        case sys::SpecialKind::socket: return "is " + link + "a socket, not a character file; it was not opened";
        case sys::SpecialKind::none: break;
    }
    return "is " + link + "something other than a file; it was not opened";
}

// The folder and both callbacks are held by reference, so a Walker must not outlive the arguments
// of WalkFolder.
class Walker {
public:
    Walker(const CPath& root, const std::function<bool(std::string_view)>& isWanted,
           const std::function<void(const WalkEntry&)>& onEntry)
        : m_root(root), m_isWanted(isWanted), m_onEntry(onEntry) {}

    int Run() {
        sys::OpenFolder folder;
        // An error here or in List returns before anything has been reported, so the callback is
        // not called for an unreadable root.
        if (const int err = sys::OpenFolderAt(nullptr, m_root, &folder); err != 0) return err;
        std::vector<Found> found;
        const int err = List(folder, &found);
        if (err == 0) {
            // The root is reported with an empty relative path and default facts, before its
            // contents.
            Report(WalkEntry::Kind::folder, std::string(), sys::FileFacts(), 0, std::string());
            Walk(folder, std::string(), std::move(found), 0);
        }
        sys::CloseFolder(&folder);
        return err;
    }

private:
    std::string FullPath(const std::string& rel) const {
        const std::string& root = m_root.Native();
        if (rel.empty()) return root;
        // A root that already ends in a separator gets no second one: "/" and "a" give "/a", while
        // "/x" and "a" give "/x/a".
        if (!root.empty() && std::strchr(sys::kPathSeparators, root.back()) != nullptr) return root + rel;
        return root + "/" + rel;
    }

    int List(const sys::OpenFolder& folder, std::vector<Found>* pFound) const {
        pFound->clear();
        const int err = sys::EachFolderEntry(folder, [&](const char* pszName, bool bFolder) {
            // The filter is asked about non-folders only. A folder is kept whatever its name,
            // since wanted files may lie inside it.
            if (bFolder) {
                pFound->push_back({std::string(pszName) + "/", true});
            } else if (m_isWanted(pszName)) {
                pFound->push_back({pszName, false});
            }
        });
        if (err != 0) return err;
        // The sorted list fixes the order of the reports, so it does not depend on the order in
        // which the system lists the folder.
        std::sort(pFound->begin(), pFound->end(),
                  [](const Found& a, const Found& b) { return NaturalCompare(a.key, b.key) < 0; });
        return 0;
    }

    void Report(WalkEntry::Kind kind, const std::string& rel, const sys::FileFacts& facts, int err,
                std::string problem) const {
        WalkEntry e;
        e.kind = kind;
        e.strRelPath = CPath::FromSystem(rel);
        e.strPath = CPath::FromSystem(FullPath(rel));
        e.facts = facts;
        e.nError = err;
        e.strProblem = std::move(problem);
        m_onEntry(e);
    }

    void Problem(const std::string& rel, const sys::FileFacts& facts, int err, const std::string& text) const {
        Report(WalkEntry::Kind::problem, rel, facts, err, text);
    }

    // Each level keeps its folder open while its subfolders are walked, because they are opened
    // relative to it. The depth limit therefore also bounds how many folders are open at once.
    void Walk(const sys::OpenFolder& folder, const std::string& rel, std::vector<Found> found, size_t depth) {
        for (const Found& f : found) {
            const CPath name = CPath::FromSystem(f.Name());
            const std::string childRel = rel.empty() ? name.Native() : rel + "/" + name.Native();
            if (f.bFolder) {
                Subfolder(folder, name, childRel, depth + 1);
            } else {
                Entry(folder, name, childRel);
            }
        }
    }

    void Subfolder(const sys::OpenFolder& parent, const CPath& name, const std::string& rel, size_t depth) {
        // The facts only accompany the report. Their failure is ignored because opening the folder
        // just below decides whether it can be read.
        sys::FileFacts facts;
        (void)sys::FactsAt(parent, name, &facts);
        const std::string path = Quoted(FullPath(rel));
        // Folders directly in the root have depth 1, so a folder at exactly kMaxWalkDepth is still
        // read and the one below it is reported instead. The check comes before the opening, so
        // nothing needs closing on this return.
        if (depth > kMaxWalkDepth) {
            Problem(rel, facts, ELOOP,
                    "The folder " + path + " lies more than " + std::to_string(kMaxWalkDepth) +
                        " folders deep; it was not read.");
            return;
        }
        sys::OpenFolder folder;
        int err = sys::OpenFolderAt(&parent, name, &folder);
        std::vector<Found> found;
        if (err == 0) {
            // The names are read in full before the folder is reported, so a folder whose listing
            // fails appears once, as a problem, and not first as a folder.
            err = List(folder, &found);
            if (err == 0) {
                Report(WalkEntry::Kind::folder, rel, facts, 0, std::string());
                Walk(folder, rel, std::move(found), depth);
            }
            // Needed after a failed listing too, since the folder was opened either way.
            sys::CloseFolder(&folder);
        }
        // Covers a failed opening and a failed listing; problems deeper down are reported by their
        // own calls and do not change err.
        if (err != 0) Problem(rel, facts, err, "The folder " + path + " could not be read: " + CauseOf(err) + ".");
    }

    void Entry(const sys::OpenFolder& folder, const CPath& name, const std::string& rel) {
        sys::FileFacts facts;
        const std::string full = FullPath(rel);
        const std::string path = Quoted(full);
        if (const int err = sys::FactsAt(folder, name, &facts); err != 0) {
            // The facts are consulted even though the call failed: bLink tells a link whose target
            // is missing from an entry that vanished after the listing.
            if (err == ENOENT && facts.bLink) {
                Problem(rel, facts, err, path + " is a symbolic link to nothing: what it points to is not there.");
            } else if (err == ELOOP) {
                Problem(rel, facts, err, path + " is a symbolic link in a loop, or through too many links.");
            } else {
                Problem(rel, facts, err, path + " could not be looked at: " + CauseOf(err) + ".");
            }
            return;
        }
        // Nothing failed here, so the problem carries error 0 and only the text explains it.
        // Stopping at this point keeps pipes and devices from being reported as files for the
        // callback to open.
        if (facts.kind != sys::PathKind::regular) {
            Problem(rel, facts, 0, path + " " + NotAFile(facts) + ".");
            return;
        }
        // The walk reaches an entry through its open parent and so can get to places whose full
        // path is too long to open by name. The full path is what the callback receives, so its
        // length is checked here; a maximum of 0 skips the check.
        if (const size_t nMax = sys::MaxPathBytes(); nMax != 0 && full.size() > nMax) {
            Problem(rel, facts, ENAMETOOLONG,
                    path + " cannot be opened: its path is longer than the " + std::to_string(nMax) +
                        " bytes the system allows.");
            return;
        }
        Report(WalkEntry::Kind::file, rel, facts, 0, std::string());
    }

    const CPath& m_root;
    const std::function<bool(std::string_view)>& m_isWanted;
    const std::function<void(const WalkEntry&)>& m_onEntry;
};

}  // namespace

int WalkFolder(const CPath& folder, const std::function<bool(std::string_view name)>& isWanted,
               const std::function<void(const WalkEntry&)>& onEntry) {
    // The Walker lives only for this call, within the lifetime of the arguments it refers to.
    return Walker(folder, isWanted, onEntry).Run();
}

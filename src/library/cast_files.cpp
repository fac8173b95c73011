#include "library/cast_files.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <set>

#include "library/archetypes.h"
#include "library/file_names.h"
#include "library/library_row.h"
#include "model/npc.h"
#include "model/npc_file.h"
#include "platform/base/codepage.h"
#include "platform/base/exceptions.h"
#include "platform/base/system.h"

namespace {

constexpr char kExtension[] = ".npc";

CPath InFolder(const CPath& folder, const std::string& name) { return JoinPath(folder, CPath::FromSystem(name)); }

// The first free name of the numbered ones from nFrom on: a street name no one has whose file is not
// there either. The names given out already (folded) count as taken.
CString FreeName(const CString& strBase, unsigned long long nFrom, const CPath& folder, const NameTaken& nameTaken,
                 const std::set<std::string>& given) {
    return FirstFreeName(
        strBase,
        [&](const std::string& name) {
            return given.count(FoldText(name)) != 0 || nameTaken(name) ||
                PathTaken(InFolder(folder, SafeFileName(name, kExtension)));
        },
        nFrom);
}

}  // namespace

bool PathTaken(const CPath& path) {
    sys::FileFacts facts;
    return sys::FactsOf(path, &facts) != ENOENT;
}

namespace {

// Whether the new name is taken by another file than the one renamed: where names are the same
// whatever their case (Windows), a name that differs from the old only in the case of its letters
// names the file itself. (Another name of the same file, a hard link, is taken.)
bool TakenByAnother(const CPath& newPath, const CPath& path) {
    if (newPath == path || !PathTaken(newPath)) return false;
    const std::string& strNewPath = newPath.Native();
    const std::string& strPath = path.Native();
    const auto lower = [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
    };
    if (strNewPath.size() != strPath.size() ||
        !std::equal(strNewPath.begin(), strNewPath.end(), strPath.begin(), [&](char a, char b) {
            return lower(static_cast<unsigned char>(a)) == lower(static_cast<unsigned char>(b));
        }))
        return true;
    sys::FileFacts now;
    sys::FileFacts renamed;
    if (sys::FactsOf(newPath, &now) != 0 || sys::FactsOf(path, &renamed) != 0) return true;
    return now.nDevice != renamed.nDevice || now.nInode != renamed.nInode;
}

}  // namespace

CPath WriteNewCharacter(const CPath& folder, const NameTaken& nameTaken) {
    CNPC npc;
    const CString name = FreeName(npc.GetStreetName(), 2, folder, nameTaken, {});
    npc.SetStreetName(name);
    const CPath path = InFolder(folder, SafeFileName(name, kExtension));
    SaveNpcFile(path, npc);
    return path;
}

std::vector<CPath> DuplicateCharacter(const CPath& path, int nCount, const NameTaken& nameTaken) {
    auto original = std::make_unique<CNPC>();
    LoadNpcFile(path, *original);
    const CPath folder = path.Folder();
    unsigned long long nNumber = 1;
    const CString base(WithoutNumber(original->GetStreetName(), &nNumber));
    std::set<std::string> given{FoldText(original->GetStreetName())};
    std::vector<CPath> written;
    for (int i = 0; i < nCount; ++i) {
        const CString name = FreeName(base, nNumber + 1, folder, nameTaken, given);
        given.insert(FoldText(name));
        // Every field copied, the archetype flag cleared (as a character made from an archetype is).
        const std::unique_ptr<CNPC> copy = NewFromArchetype(*original);
        copy->SetStreetName(name);
        copy->SetRealName(original->GetRealName());
        const CPath copyPath = InFolder(folder, SafeFileName(name, kExtension));
        SaveNpcFile(copyPath, *copy);
        written.push_back(copyPath);
    }
    return written;
}

RenamePlan PlanRename(const CPath& path, const CString& strOldStreetName, const CString& strNewStreetName,
                      const NameTaken& nameTaken) {
    RenamePlan plan;
    if (strNewStreetName.empty()) {
        plan.strMessage = "A character needs a street name.";
        return plan;
    }
    if (FoldText(strNewStreetName) != FoldText(strOldStreetName) && nameTaken(strNewStreetName)) {
        plan.strMessage =
            "The street name \"" + strNewStreetName + "\" is taken already: another character in the Library has it.";
        return plan;
    }
    const std::string fileName = SafeFileName(strNewStreetName, kExtension);
    plan.strNewPath = InFolder(path.Folder(), fileName);
    if (TakenByAnother(plan.strNewPath, path)) {
        plan.strMessage = "The file \"" + plan.strNewPath.ToRecordText() + "\" is there already; choose another name.";
        plan.strNewPath = CPath();
    }
    return plan;
}

void RenameCharacter(const CPath& path, const CString& strNewStreetName, const RenamePlan& plan) {
    auto npc = std::make_unique<CNPC>();
    LoadNpcFile(path, *npc);
    npc->SetStreetName(strNewStreetName);
    // The record first, in place: should the file then keep its name, nothing is lost.
    SaveNpcFile(path, *npc);
    if (plan.strNewPath.empty() || plan.strNewPath == path) return;
    if (TakenByAnother(plan.strNewPath, path)) CFileException::ThrowErrno(EEXIST, plan.strNewPath);
    if (const int err = sys::Rename(path, plan.strNewPath); err != 0) CFileException::ThrowErrno(err, path);
}

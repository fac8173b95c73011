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

CString InFolder(const CString& strFolder, const std::string& name) { return JoinPath(strFolder, CString(name)); }

// The first free name of the numbered ones from nFrom on: a street name no one has whose file is not
// there either. The names given out already (folded) count as taken.
CString FreeName(const CString& strBase, unsigned long long nFrom, const CString& strFolder, const NameTaken& nameTaken,
                 const std::set<std::string>& given) {
    return FirstFreeName(
        strBase,
        [&](const std::string& name) {
            return given.count(FoldText(name)) != 0 || nameTaken(name) ||
                PathTaken(InFolder(strFolder, SafeFileName(name, kExtension)));
        },
        nFrom);
}

}  // namespace

bool PathTaken(const CString& strPath) {
    sys::FileFacts facts;
    return sys::FactsOf(CPath::FromSystem(strPath), &facts) != ENOENT;
}

namespace {

// Whether the new name is taken by another file than the one renamed: where names are the same
// whatever their case (Windows), a name that differs from the old only in the case of its letters
// names the file itself. (Another name of the same file, a hard link, is taken.)
bool TakenByAnother(const CString& strNewPath, const CString& strPath) {
    if (strNewPath == strPath || !PathTaken(strNewPath)) return false;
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
    if (sys::FactsOf(CPath::FromSystem(strNewPath), &now) != 0 ||
        sys::FactsOf(CPath::FromSystem(strPath), &renamed) != 0)
        return true;
    return now.nDevice != renamed.nDevice || now.nInode != renamed.nInode;
}

}  // namespace

CString WriteNewCharacter(const CString& strFolder, const NameTaken& nameTaken) {
    CNPC npc;
    const CString name = FreeName(npc.GetStreetName(), 2, strFolder, nameTaken, {});
    npc.SetStreetName(name);
    const CString path = InFolder(strFolder, SafeFileName(name, kExtension));
    SaveNpcFile(CPath::FromSystem(path), npc);
    return path;
}

std::vector<CString> DuplicateCharacter(const CString& strPath, int nCount, const NameTaken& nameTaken) {
    auto original = std::make_unique<CNPC>();
    LoadNpcFile(CPath::FromSystem(strPath), *original);
    const CString folder = CPath::FromSystem(strPath).Folder().Native();
    unsigned long long nNumber = 1;
    const CString base(WithoutNumber(original->GetStreetName(), &nNumber));
    std::set<std::string> given{FoldText(original->GetStreetName())};
    std::vector<CString> written;
    for (int i = 0; i < nCount; ++i) {
        const CString name = FreeName(base, nNumber + 1, folder, nameTaken, given);
        given.insert(FoldText(name));
        // Every field copied, the archetype flag cleared (as a character made from an archetype is).
        const std::unique_ptr<CNPC> copy = NewFromArchetype(*original);
        copy->SetStreetName(name);
        copy->SetRealName(original->GetRealName());
        const CString path = InFolder(folder, SafeFileName(name, kExtension));
        SaveNpcFile(CPath::FromSystem(path), *copy);
        written.push_back(path);
    }
    return written;
}

RenamePlan PlanRename(const CString& strPath, const CString& strOldStreetName, const CString& strNewStreetName,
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
    plan.strNewPath = InFolder(CPath::FromSystem(strPath).Folder().Native(), fileName);
    if (TakenByAnother(plan.strNewPath, strPath)) {
        plan.strMessage =
            "The file \"" + SystemNameToCp1252(plan.strNewPath) + "\" is there already; choose another name.";
        plan.strNewPath.clear();
    }
    return plan;
}

void RenameCharacter(const CString& strPath, const CString& strNewStreetName, const RenamePlan& plan) {
    auto npc = std::make_unique<CNPC>();
    LoadNpcFile(CPath::FromSystem(strPath), *npc);
    npc->SetStreetName(strNewStreetName);
    // The record first, in place: should the file then keep its name, nothing is lost.
    SaveNpcFile(CPath::FromSystem(strPath), *npc);
    if (plan.strNewPath.empty() || plan.strNewPath == strPath) return;
    if (TakenByAnother(plan.strNewPath, strPath))
        CFileException::ThrowErrno(EEXIST, CPath::FromSystem(plan.strNewPath));
    if (const int err = sys::Rename(CPath::FromSystem(strPath), CPath::FromSystem(plan.strNewPath)); err != 0)
        CFileException::ThrowErrno(err, CPath::FromSystem(strPath));
}

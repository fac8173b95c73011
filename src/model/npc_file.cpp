/*
 * Loads and saves a character by running the record's Serialize through an archive on a file
 * opened for that one direction, and tests file names for the character extension.
 */
#include "model/npc_file.h"

#include "platform/base/archive.h"
#include "platform/base/file.h"

void LoadNpcFile(const CPath& path, CNPC& npc) {
    CFile file(path, CFile::modeRead | CFile::shareDenyWrite);
    CArchive ar(&file, CArchive::load);
    npc.Serialize(ar);
    ar.Close();
    file.Close();
}

void SaveNpcFile(const CPath& path, CNPC& npc) {
    CFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
    CArchive ar(&file, CArchive::store);
    npc.Serialize(ar);
    // Closing the archive writes out the bytes still in its buffer, so the file must still be open
    // here.
    ar.Close();
    file.Close();
}

bool HasNpcExtension(std::string_view name) {
    if (name.size() < 4) return false;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    const std::string_view end = name.substr(name.size() - 4);
    return end[0] == '.' && lower(end[1]) == 'n' && lower(end[2]) == 'p' && lower(end[3]) == 'c';
}

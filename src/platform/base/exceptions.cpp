/*
 * Turns a failure into an exception that carries a cause, a file name and, for files, the errno,
 * and later into a sentence for the user. System errors enter through ThrowErrno, which picks the
 * cause from the errno; the AfxThrow helpers take a cause the caller has already chosen. The
 * sentence is built only when GetErrorMessage or what() is called, from the stored fields alone.
 */
#include "platform/base/exceptions.h"

#include <cerrno>
#include <cstring>

// The text is kept in the object because the returned pointer must outlive this call; it holds
// until the next what() on the same object or its destruction. Building the text can itself run
// out of memory, and an exception leaving a noexcept function would end the program, hence the
// fixed fallback.
const char* CException::what() const noexcept {
    try {
        m_strWhat = GetErrorMessage();
    } catch (...) {
        return "failure";
    }
    return m_strWhat.c_str();
}

namespace {

// The file as messages name it: its bytes as they are, in quotes.
std::string Named(const CPath& fileName) {
    return fileName.empty() ? std::string("the file") : "\"" + fileName.Native() + "\"";
}

}  // namespace

// Several errno values share one cause, so the exception keeps the errno as well; GetErrorMessage
// uses it to tell apart cases such as EISDIR and EACCES, both accessDenied.
CFileException::Cause CFileException::CauseFromErrno(int err) {
    switch (err) {
        case 0: return none;
        case ENOENT: return fileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP: return badPath;
        case EMFILE:
        case ENFILE: return tooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR: return accessDenied;
        case ENOSPC:
#ifdef EDQUOT
        // Not every system defines this quota error, and a case label needs the name to exist.
        case EDQUOT:
#endif
        case EFBIG: return diskFull;
        case ESPIPE: return badSeek;
        case EIO: return hardIO;
        case EBUSY:
        case ETXTBSY: return sharingViolation;
        default: return genericException;
    }
}

// The errno comes in as an argument, so calls made between the failure and this throw cannot
// change it.
void CFileException::ThrowErrno(int err, const CPath& fileName) {
    throw CFileException(CauseFromErrno(err), fileName, err);
}

std::string CFileException::GetErrorMessage() const {
    const std::string f = Named(m_strFileName);
    std::string text;
    switch (m_cause) {
        case none: text = "No error occurred with " + f + "."; break;
        case fileNotFound: text = f + " was not found."; break;
        case badPath:
            // The wording follows the errno, not just the cause. Any other value ends in the last
            // branch, including the ENOENT that CFile::Open passes with badPath when the target's
            // folder does not exist.
            if (m_lOsError == ENAMETOOLONG) {
                text = f + " is not a valid path: the path, or a name in it, is too long for the system.";
            } else if (m_lOsError == ELOOP) {
                text =
                    f + " is not a valid path: it runs through a loop of symbolic links, or through too many of them.";
            } else {
                text = f + " is not a valid path: a part of it is missing or is not a folder.";
            }
            break;
        case tooManyOpenFiles: text = f + " could not be opened: too many files are open."; break;
        case accessDenied:
            text =
                "Access to " + f + (m_lOsError == EISDIR ? " was denied: it is a folder, not a file." : " was denied.");
            break;
        case invalidFile: text = f + " is not a file that can be used here."; break;
        case removeCurrentDir: text = f + " is the current folder and cannot be removed."; break;
        case directoryFull: text = f + " could not be created: the folder is full."; break;
        case badSeek: text = "A position could not be set in " + f + "."; break;
        case hardIO: text = "A hardware error occurred while using " + f + "."; break;
        case sharingViolation: text = f + " is in use by another program."; break;
        case lockViolation: text = f + " is locked."; break;
        case diskFull: text = "The disk is full or the file is too large while writing " + f + "."; break;
        case endOfFile: text = "An attempt was made to read past the end of " + f + "."; break;
        case genericException:
        default: text = "An unexpected error occurred while using " + f + "."; break;
    }
    // Only the generic cause says nothing specific, so only there is the system's own text added.
    // An errno without a case in CauseFromErrno, such as EINVAL, is explained to the user this
    // way.
    if (m_lOsError != 0 && m_cause == genericException) {
        text += " (";
        text += std::strerror(m_lOsError);
        text += ")";
    }
    return text;
}

// The causes here are numbered differently from those of CFileException (endOfFile is 3 here and
// 14 there), so a value must not be carried from one enum to the other.
std::string CArchiveException::GetErrorMessage() const {
    const std::string f = Named(m_strFileName);
    switch (m_cause) {
        case endOfFile:
            return "Unexpected end of file while reading " + f + ": the file is incomplete or is not a character file.";
        case readOnly: return "An attempt was made to write to " + f + " while reading it.";
        case writeOnly: return "An attempt was made to read from " + f + " while writing it.";
        case badIndex:
        case badClass:
        case badSchema: return f + " has an unexpected format.";
        case none:
        case genericException:
        default: return "An unexpected error occurred while reading or writing " + f + ".";
    }
}

std::string CMemoryException::GetErrorMessage() const { return "Out of memory."; }

// The error number comes before the file name here, but after it in the constructor.
void AfxThrowFileException(CFileException::Cause cause, int osError, const CPath& fileName) {
    throw CFileException(cause, fileName, osError);
}

void AfxThrowArchiveException(CArchiveException::Cause cause, const CPath& fileName) {
    throw CArchiveException(cause, fileName);
}

void AfxThrowMemoryException() { throw CMemoryException(); }

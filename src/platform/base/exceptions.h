// The platform's failures: file, archive and memory exceptions. No code of the program catches them;
// the dispatch of commands and notifications reports them to the user (see dispatch.h).
#pragma once

#include <exception>
#include <string>

#include "platform/base/path.h"
#include "platform/base/types.h"

class CException : public std::exception {
public:
    ~CException() override = default;
    // A plain-words text for the user, naming the file and the cause where there is one.
    virtual std::string GetErrorMessage() const = 0;
    const char* what() const noexcept override;

private:
    mutable std::string m_strWhat;
};

class CFileException : public CException {
public:
    enum Cause {
        none = 0,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    CFileException(Cause cause, CPath fileName, int osError = 0)
        : m_cause(cause), m_strFileName(std::move(fileName)), m_lOsError(osError) {}

    Cause m_cause;
    CPath m_strFileName;  // the file the failure is about; empty for none
    int m_lOsError;  // errno where the failure came from the system, else 0

    std::string GetErrorMessage() const override;
    static Cause CauseFromErrno(int err);
    [[noreturn]] static void ThrowErrno(int err, const CPath& fileName);
};

class CArchiveException : public CException {
public:
    enum Cause {
        none = 0,
        genericException,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema,
    };

    CArchiveException(Cause cause, CPath fileName) : m_cause(cause), m_strFileName(std::move(fileName)) {}

    Cause m_cause;
    CPath m_strFileName;  // the file being read or written; empty for none

    std::string GetErrorMessage() const override;
};

class CMemoryException : public CException {
public:
    std::string GetErrorMessage() const override;
};

// Throw helpers in the platform's manner.
[[noreturn]] void AfxThrowFileException(CFileException::Cause cause, int osError, const CPath& fileName);
[[noreturn]] void AfxThrowArchiveException(CArchiveException::Cause cause, const CPath& fileName);
[[noreturn]] void AfxThrowMemoryException();

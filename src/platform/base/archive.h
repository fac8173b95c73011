// A buffered binary archive over a CFile: little-endian 8-, 16- and 32-bit values and length-prefixed
// texts.
//
// Text encoding: a text of n bytes is written with the prefix
//   n <= 254          one byte n
//   255 <= n <= 65533 0xFF, then n as 16 bits
//   n >= 65534        0xFF, 0xFFFF, then n as 32 bits
// followed by the bytes themselves. A reader also takes a 16-bit 0xFFFE as a plain length.
//
// Reading past the end of the data throws CArchiveException(endOfFile). A text whose length runs past
// the end fails the same way; the text grows only with bytes that have actually arrived, so a damaged
// length never reserves memory for itself.
//
// Close() flushes a storing archive into its file. Destroying an archive without Close() writes
// nothing further: an archive abandoned by an exception never pushes half a record out.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/base/exceptions.h"
#include "platform/base/types.h"

class CFile;

class CArchive {
public:
    enum Mode : UINT {
        store = 0,
        load = 1,
        bNoFlushOnDelete = 2,
    };

    static constexpr int kDefaultBufferSize = 4096;

    CArchive(CFile* pFile, UINT nMode, int nBufSize = kDefaultBufferSize);
    ~CArchive();

    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return m_bLoading ? TRUE : FALSE; }
    BOOL IsStoring() const { return m_bLoading ? FALSE : TRUE; }
    CFile* GetFile() const { return m_pFile; }

    // Reads up to nMax bytes; returns how many were read (fewer only at the end of the data).
    UINT Read(void* lpBuf, UINT nMax);
    // Reads exactly nCount bytes or throws CArchiveException(endOfFile).
    void ReadExact(void* lpBuf, UINT nCount);
    void Write(const void* lpBuf, UINT nMax);
    // Hands the buffered bytes of a storing archive to the file.
    void Flush();
    // Flushes a storing archive and detaches it from the file (the file stays open).
    void Close();
    // Detaches without flushing and without throwing.
    void Abort();

    CArchive& operator<<(BYTE by);
    CArchive& operator<<(WORD w);
    CArchive& operator<<(SHORT n);
    CArchive& operator<<(DWORD dw);
    CArchive& operator<<(LONG l);
    CArchive& operator<<(const CString& str);

    CArchive& operator>>(BYTE& by);
    CArchive& operator>>(WORD& w);
    CArchive& operator>>(SHORT& n);
    CArchive& operator>>(DWORD& dw);
    CArchive& operator>>(LONG& l);
    CArchive& operator>>(CString& str);

    // The length prefix alone (used by operator<< of a text).
    void WriteStringLength(uint64_t nLength);
    uint64_t ReadStringLength();

private:
    void CheckLoading();
    void CheckStoring();
    // Makes at least nCount bytes available in the buffer (nCount <= buffer size) or throws.
    void Need(size_t nCount);
    // Moves the unread bytes to the front and reads more until nWanted bytes are there, the buffer
    // is full or the data end; returns the number of bytes now available.
    size_t Fill(size_t nWanted = 1);
    [[noreturn]] void ThrowEndOfFile() const;
    CPath FileName() const;

    CFile* m_pFile;
    bool m_bLoading;
    std::unique_ptr<BYTE[]> m_buf;  // not cleared: only bytes read or written are ever used
    size_t m_nBufSize;
    size_t m_nCur = 0;  // next byte to read or write
    size_t m_nLim = 0;  // loading: end of the valid bytes
    bool m_bEof = false;
};

/*
 * Moves numbers and texts between memory and a CFile through one buffer, in one direction per
 * archive, with numbers stored low byte first. When storing, m_nCur counts the bytes waiting to be
 * written; when loading, the unread bytes lie between m_nCur and m_nLim. Small values pass through
 * the buffer and large blocks go straight to or from the file once the buffer is empty, which
 * keeps the bytes in order. A storing archive has to be closed, as its destructor writes nothing.
 */
#include "platform/base/archive.h"

#include <algorithm>
#include <cstring>

#include "platform/base/file.h"

// At least 64 bytes are taken whatever size is asked for, so the largest number, 4 bytes, fits in
// an emptied buffer.
CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize)
    : m_pFile(pFile),
      m_bLoading((nMode & load) != 0),
      m_buf(new BYTE[static_cast<size_t>(std::max(nBufSize, 64))]),
      m_nBufSize(static_cast<size_t>(std::max(nBufSize, 64))) {}

CArchive::~CArchive() = default;

CPath CArchive::FileName() const { return m_pFile != nullptr ? m_pFile->GetFilePath() : CPath(); }

void CArchive::ThrowEndOfFile() const { AfxThrowArchiveException(CArchiveException::endOfFile, FileName()); }

// After Close or Abort there is no file, so a later read fails here with an exception instead of
// using a null pointer.
void CArchive::CheckLoading() {
    if (m_pFile == nullptr) AfxThrowArchiveException(CArchiveException::genericException, CPath());
    if (!m_bLoading) AfxThrowArchiveException(CArchiveException::writeOnly, FileName());
}

void CArchive::CheckStoring() {
    if (m_pFile == nullptr) AfxThrowArchiveException(CArchiveException::genericException, CPath());
    if (m_bLoading) AfxThrowArchiveException(CArchiveException::readOnly, FileName());
}

// Moves the unread bytes to the front, reads behind them and returns how many are now unread,
// which is below nWanted at the end of the file. With 2 bytes left at the end of a 64-byte buffer
// and 4 wanted, the 2 move to the start and up to 62 are read after them.
size_t CArchive::Fill(size_t nWanted) {
    const size_t avail = m_nLim - m_nCur;
    if (avail != 0 && m_nCur != 0) std::memmove(m_buf.get(), m_buf.get() + m_nCur, avail);
    m_nCur = 0;
    m_nLim = avail;
    // One read usually fills the buffer; a source that hands out less (a pipe) is asked again only
    // while the bytes wanted are not there, so that reading never waits for bytes nobody needs.
    while (!m_bEof && m_nLim < m_nBufSize && m_nLim < nWanted) {
        const UINT n = m_pFile->Read(m_buf.get() + m_nLim, static_cast<UINT>(m_nBufSize - m_nLim));
        if (n == 0) {
            m_bEof = true;
            break;
        }
        m_nLim += n;
    }
    return m_nLim;
}

// Makes nCount bytes lie side by side in the buffer, so the callers can index them directly.
// nCount must not exceed the buffer size, as Fill cannot gather more.
void CArchive::Need(size_t nCount) {
    if (m_nLim - m_nCur >= nCount) return;
    if (Fill(nCount) < nCount) ThrowEndOfFile();
}

UINT CArchive::Read(void* lpBuf, UINT nMax) {
    CheckLoading();
    auto* p = static_cast<BYTE*>(lpBuf);
    size_t done = 0;
    while (done < nMax) {
        // The file is read only once the buffered bytes are used up. With a 64-byte buffer holding
        // 10, a read of 100 copies those 10 and then takes the other 90 directly.
        if (m_nCur == m_nLim) {
            if (nMax - done >= m_nBufSize && !m_bEof) {
                // Large reads bypass the buffer.
                const UINT n = m_pFile->Read(p + done, static_cast<UINT>(nMax - done));
                if (n == 0) {
                    m_bEof = true;
                    break;
                }
                done += n;
                continue;
            }
            if (Fill() == 0) break;
        }
        const size_t n = std::min<size_t>(nMax - done, m_nLim - m_nCur);
        std::memcpy(p + done, m_buf.get() + m_nCur, n);
        m_nCur += n;
        done += n;
    }
    return static_cast<UINT>(done);
}

void CArchive::ReadExact(void* lpBuf, UINT nCount) {
    if (Read(lpBuf, nCount) != nCount) ThrowEndOfFile();
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
    CheckStoring();
    const auto* p = static_cast<const BYTE*>(lpBuf);
    size_t done = 0;
    while (done < nMax) {
        if (m_nCur == m_nBufSize) Flush();
        // Going past the buffer is right only while it is empty, or these bytes would overtake
        // earlier ones.
        if (m_nCur == 0 && nMax - done >= m_nBufSize) {
            // Large writes bypass the buffer.
            m_pFile->Write(p + done, static_cast<UINT>(nMax - done));
            return;
        }
        const size_t n = std::min<size_t>(nMax - done, m_nBufSize - m_nCur);
        std::memcpy(m_buf.get() + m_nCur, p + done, n);
        m_nCur += n;
        done += n;
    }
}

void CArchive::Flush() {
    if (m_pFile == nullptr || m_bLoading) return;
    if (m_nCur != 0) {
        const size_t n = m_nCur;
        // Reset before the write, so that if it throws, a later Flush or Close does not write the
        // same bytes again.
        m_nCur = 0;
        m_pFile->Write(m_buf.get(), static_cast<UINT>(n));
    }
}

// Lets go of the file without closing it; a second call does nothing. If Flush throws, the archive
// stays attached.
void CArchive::Close() {
    if (m_pFile == nullptr) return;
    if (!m_bLoading) Flush();
    m_pFile = nullptr;
}

void CArchive::Abort() {
    m_pFile = nullptr;
    m_nCur = m_nLim = 0;
}

CArchive& CArchive::operator<<(BYTE by) {
    CheckStoring();
    if (m_nCur == m_nBufSize) Flush();
    m_buf[m_nCur++] = by;
    return *this;
}

CArchive& CArchive::operator<<(WORD w) {
    CheckStoring();
    // Flushing early keeps the whole value in one piece in the buffer; the unused byte at the end
    // is not written.
    if (m_nBufSize - m_nCur < 2) Flush();
    m_buf[m_nCur++] = static_cast<BYTE>(w & 0xFFu);
    m_buf[m_nCur++] = static_cast<BYTE>(w >> 8);
    return *this;
}

CArchive& CArchive::operator<<(SHORT n) { return *this << static_cast<WORD>(n); }

CArchive& CArchive::operator<<(DWORD dw) {
    CheckStoring();
    if (m_nBufSize - m_nCur < 4) Flush();
    for (int i = 0; i < 4; ++i) m_buf[m_nCur++] = static_cast<BYTE>((dw >> (8 * i)) & 0xFFu);
    return *this;
}

CArchive& CArchive::operator<<(LONG l) { return *this << static_cast<DWORD>(l); }

// The prefix takes 1, 3 or 7 bytes: 254 is FE, 255 is FF FF 00, and 65534 is FF FF FF FE FF 00 00.
void CArchive::WriteStringLength(uint64_t nLength) {
    if (nLength < 0xFFu) {
        *this << static_cast<BYTE>(nLength);
    } else if (nLength < 0xFFFEu) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(nLength);
    } else if (nLength <= 0xFFFFFFFFu) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(nLength);
    } else {
        // The format has no room for a longer text.
        AfxThrowArchiveException(CArchiveException::genericException, FileName());
    }
}

CArchive& CArchive::operator<<(const CString& str) {
    CheckStoring();
    // Throws for a length above 32 bits before a byte is written, so the cast below loses nothing.
    WriteStringLength(str.size());
    Write(str.data(), static_cast<UINT>(str.size()));
    return *this;
}

CArchive& CArchive::operator>>(BYTE& by) {
    CheckLoading();
    Need(1);
    by = m_buf[m_nCur++];
    return *this;
}

CArchive& CArchive::operator>>(WORD& w) {
    CheckLoading();
    Need(2);
    w = static_cast<WORD>(m_buf[m_nCur] | (static_cast<unsigned>(m_buf[m_nCur + 1]) << 8));
    m_nCur += 2;
    return *this;
}

CArchive& CArchive::operator>>(SHORT& n) {
    WORD w = 0;
    *this >> w;
    n = static_cast<SHORT>(w);
    return *this;
}

CArchive& CArchive::operator>>(DWORD& dw) {
    CheckLoading();
    Need(4);
    DWORD v = 0;
    // Each byte is widened to DWORD before the shift, so the top byte is not shifted into the sign
    // bit of an int.
    for (int i = 0; i < 4; ++i) v |= static_cast<DWORD>(m_buf[m_nCur + i]) << (8 * i);
    m_nCur += 4;
    dw = v;
    return *this;
}

CArchive& CArchive::operator>>(LONG& l) {
    DWORD dw = 0;
    *this >> dw;
    l = static_cast<LONG>(dw);
    return *this;
}

uint64_t CArchive::ReadStringLength() {
    BYTE by = 0;
    *this >> by;
    if (by < 0xFFu) return by;
    WORD w = 0;
    *this >> w;
    if (w < 0xFFFFu) return w;
    DWORD dw = 0;
    *this >> dw;
    return dw;
}

CArchive& CArchive::operator>>(CString& str) {
    CheckLoading();
    uint64_t remaining = ReadStringLength();
    // A length beyond what the file still holds is the end-of-file failure at once, before a large
    // file is read into the text to find that out.
    const size_t buffered = m_nLim - m_nCur;
    uint64_t inFile = 0;
    // The file is asked only when the buffer does not hold the whole text, which also keeps the
    // subtraction from going below zero. For a length of 1000 with 200 buffered and 500 left in
    // the file, 800 exceeds 500 and the read fails.
    if (remaining > buffered && m_pFile->GetRemainingLength(&inFile) && remaining - buffered > inFile) {
        ThrowEndOfFile();
    }
    CString text;
    // A length the file is known to hold is taken at once; otherwise the text grows only by bytes
    // that are really there.
    if (remaining > buffered && inFile != 0) text.reserve(static_cast<size_t>(remaining));
    constexpr size_t kChunk = size_t{1} << 20;
    while (remaining != 0) {
        // A remainder smaller than the buffer is read through it, so the bytes after the text are
        // buffered too. After the end of the file Fill returns 0 and this throws.
        if (m_nCur == m_nLim && (remaining < m_nBufSize || m_bEof)) {
            if (Fill() == 0) ThrowEndOfFile();
        }
        if (m_nCur != m_nLim) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(remaining, m_nLim - m_nCur));
            text.append(reinterpret_cast<const char*>(m_buf.get() + m_nCur), n);
            m_nCur += n;
            remaining -= n;
            continue;
        }
        // The buffer is empty and much remains: read straight into the text, one chunk at a time.
        const size_t want = static_cast<size_t>(std::min<uint64_t>(remaining, kChunk));
        const size_t old = text.size();
        text.resize(old + want);
        const UINT n = m_pFile->Read(text.data() + old, static_cast<UINT>(want));
        // Cuts the text back to the bytes that arrived, as a read may give fewer than asked.
        text.resize(old + n);
        if (n == 0) {
            m_bEof = true;
            ThrowEndOfFile();
        }
        remaining -= n;
    }
    // The target changes only here, so a failed read leaves its old text.
    str = std::move(text);
    return *this;
}

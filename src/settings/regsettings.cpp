/*
 * Keeps one registry key open for the life of the object and moves typed values through it. The
 * constructor and SetKey store the path and root, and Open turns them into m_hKey, which the reads
 * and writes then use. The constructor does not report a failed Open; the handle stays null and
 * the reads and writes return FALSE. Integers and point coordinates share one four-byte format,
 * handled by ReadFourBytes and WriteDWord.
 */
#include "settings/regsettings.h"

#include <cstring>

namespace {

HKEY RootOrDefault(HKEY hRoot) { return hRoot ? hRoot : HKEY_CURRENT_USER; }

}  // namespace

CRegSettings::CRegSettings(LPCTSTR lpszKey, HKEY hRoot)
    : m_hRoot(RootOrDefault(hRoot)), m_strKey(lpszKey ? lpszKey : "") {
    Open();
}

CRegSettings::~CRegSettings() {
    if (m_hKey) RegCloseKey(m_hKey);
}

BOOL CRegSettings::Open() {
    HKEY hKey = nullptr;
    if (RegCreateKeyA(m_hRoot, m_strKey.c_str(), &hKey) != ERROR_SUCCESS) return FALSE;
    // The old key is closed once the new one is open, so a failure keeps the old handle usable.
    // Windows may hand back the same handle, and closing that would invalidate the one about to be
    // stored.
    if (m_hKey && m_hKey != hKey) RegCloseKey(m_hKey);
    m_hKey = hKey;
    return TRUE;
}

BOOL CRegSettings::ReadFourBytes(const CString& name, BYTE (&buf)[4]) {
    // A value shorter than four bytes leaves the remaining bytes zero. A longer one does not fit,
    // so the query fails. The stored type is not compared.
    std::memset(buf, 0, sizeof buf);
    if (!m_hKey) return FALSE;
    DWORD type = 0;
    DWORD size = sizeof buf;
    return RegQueryValueExA(m_hKey, name.c_str(), nullptr, &type, buf, &size) == ERROR_SUCCESS ? TRUE : FALSE;
}

BOOL CRegSettings::ReadPoint(LPCTSTR lpszName, POINT& pt) {
    pt = POINT{0, 0};
    CString name = lpszName ? lpszName : "";
    CRegistrySession session;  // both coordinates from one reading of the hive
    BYTE x[4];
    if (!ReadFourBytes(name + ":X", x)) return FALSE;
    BYTE y[4];
    if (!ReadFourBytes(name + ":Y", y)) return FALSE;
    // pt is filled after both reads have succeeded, so a missing Y leaves 0, 0 and not half a
    // point.
    std::memcpy(&pt.x, x, 4);
    std::memcpy(&pt.y, y, 4);
    return TRUE;
}

BOOL CRegSettings::ReadInt(LPCTSTR lpszName, int& nValue) {
    BYTE buf[4];
    if (!ReadFourBytes(lpszName ? lpszName : "", buf)) {
        nValue = 0;
        return FALSE;
    }
    std::memcpy(&nValue, buf, 4);
    return TRUE;
}

BOOL CRegSettings::ReadDWord(LPCTSTR lpszName, DWORD& dwValue) {
    BYTE buf[4];
    if (!ReadFourBytes(lpszName ? lpszName : "", buf)) {
        dwValue = 0;
        return FALSE;
    }
    std::memcpy(&dwValue, buf, 4);
    return TRUE;
}

BOOL CRegSettings::ReadString(LPCTSTR lpszName, CString& strValue) {
    strValue.clear();
    if (!m_hKey) return FALSE;
    // A value of more than 4096 bytes, terminator included, fails the query and leaves strValue
    // empty.
    char buf[4096] = {};
    DWORD type = 0;
    DWORD size = sizeof buf;
    if (RegQueryValueExA(m_hKey, lpszName ? lpszName : "", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) !=
        ERROR_SUCCESS) {
        return FALSE;
    }
    // Up to the first zero byte, and never past the data read.
    strValue.assign(buf, strnlen(buf, size));
    return TRUE;
}

BOOL CRegSettings::WritePoint(LPCTSTR lpszName, POINT pt) {
    CString name = lpszName ? lpszName : "";
    CRegistrySession session;  // one wait at most for the lock, for both coordinates
    BOOL x = WriteDWord((name + ":X").c_str(), static_cast<DWORD>(pt.x));
    // Y is written even when X failed; the result is TRUE if both succeeded. A negative coordinate
    // survives the cast: -5 is stored as 4294967291, and ReadPoint copies the same bits back.
    BOOL y = WriteDWord((name + ":Y").c_str(), static_cast<DWORD>(pt.y));
    return x && y ? TRUE : FALSE;
}

BOOL CRegSettings::WriteInt(LPCTSTR lpszName, int nValue) { return WriteDWord(lpszName, static_cast<DWORD>(nValue)); }

BOOL CRegSettings::WriteDWord(LPCTSTR lpszName, DWORD dwValue) {
    if (!m_hKey) return FALSE;
    BYTE buf[4];
    std::memcpy(buf, &dwValue, 4);
    return RegSetValueExA(m_hKey, lpszName ? lpszName : "", 0, REG_DWORD, buf, 4) == ERROR_SUCCESS ? TRUE : FALSE;
}

BOOL CRegSettings::WriteString(LPCTSTR lpszName, LPCTSTR lpszValue) {
    if (!m_hKey) return FALSE;
    const char* text = lpszValue ? lpszValue : "";
    // REG_SZ data includes its terminating zero, so "Bob" is stored as 4 bytes and a null text as
    // 1.
    DWORD size = static_cast<DWORD>(std::strlen(text) + 1);
    return RegSetValueExA(m_hKey, lpszName ? lpszName : "", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), size) ==
            ERROR_SUCCESS
        ? TRUE
        : FALSE;
}

BOOL CRegSettings::SetKey(LPCTSTR lpszKey, HKEY hRoot) {
    m_strKey = lpszKey ? lpszKey : "";
    // Open reads both members, so they are set first. A null root selects HKEY_CURRENT_USER again;
    // it does not keep the current root.
    m_hRoot = RootOrDefault(hRoot);
    return Open();
}

// The settings that outlive a run: named values under one registry key, with typed reads and writes.
// A point is kept as two 32-bit values named after it with ":X" and ":Y" appended. Failures are only
// FALSE results with empty outputs; nothing is shown and nothing is thrown. The two values of a point
// are read, or written, as one registry operation (CRegistrySession); callers that read or write
// several values at once hold a session of their own around them.
#pragma once

#include "platform/base/registry.h"
#include "platform/base/types.h"

class CRegSettings {
public:
    // Keeps the path and the root (null: HKEY_CURRENT_USER), then opens the key, creating it.
    explicit CRegSettings(LPCTSTR lpszKey, HKEY hRoot = nullptr);
    virtual ~CRegSettings();
    CRegSettings(const CRegSettings&) = delete;
    CRegSettings& operator=(const CRegSettings&) = delete;

    // Opens the key path under the root, creating missing keys. FALSE leaves m_hKey as it was.
    BOOL Open();

    virtual BOOL ReadPoint(LPCTSTR lpszName, POINT& pt);
    virtual BOOL ReadInt(LPCTSTR lpszName, int& nValue);
    virtual BOOL ReadString(LPCTSTR lpszName, CString& strValue);
    virtual BOOL ReadDWord(LPCTSTR lpszName, DWORD& dwValue);
    virtual BOOL WritePoint(LPCTSTR lpszName, POINT pt);
    virtual BOOL WriteInt(LPCTSTR lpszName, int nValue);
    virtual BOOL WriteString(LPCTSTR lpszName, LPCTSTR lpszValue);
    virtual BOOL WriteDWord(LPCTSTR lpszName, DWORD dwValue);
    virtual BOOL SetKey(LPCTSTR lpszKey, HKEY hRoot = nullptr);

    BOOL WriteString(LPCTSTR lpszName, const CString& strValue) { return WriteString(lpszName, strValue.c_str()); }

protected:
    HKEY m_hKey = nullptr;
    HKEY m_hRoot = nullptr;
    CString m_strKey;

private:
    BOOL ReadFourBytes(const CString& name, BYTE (&buf)[4]);
};

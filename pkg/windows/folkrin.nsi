; The Windows installer of Folkrin: folkrin-VERSION-setup.exe, made by scripts/windows-installer from
; a staged installation (STAGE) with makensis. It installs the programs with Qt's DLLs, plugins and
; fonts beside them into Program Files, a Start-menu entry, the .npc file type (icon and "open"
; verb), the licences, the manual pages as HTML, and an uninstaller that removes all of it.
; /S installs and uninstalls without asking (the test command does both under Wine).
Target amd64-unicode
Unicode true
SetCompressor /SOLID lzma
!include "MUI2.nsh"
!include "x64.nsh"

!ifndef VERSION
  !error "makensis -DVERSION=... -DSTAGE=... -DOUTFILE=..."
!endif

Name "Folkrin ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Folkrin"
InstallDirRegKey HKLM "Software\Folkrin" "InstallDir"
RequestExecutionLevel admin
BrandingText "Folkrin ${VERSION}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Folkrin"
!define MUI_ICON "${STAGE}\folkrin.ico"
!define MUI_UNICON "${STAGE}\folkrin.ico"

!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetRegView 64
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "Folkrin needs 64-bit Windows."
    Abort
  ${EndIf}
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Folkrin"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "$SMPROGRAMS\Folkrin"
  CreateShortcut "$SMPROGRAMS\Folkrin\Folkrin.lnk" "$INSTDIR\folkrin.exe" "" "$INSTDIR\folkrin.exe" 0
  CreateShortcut "$SMPROGRAMS\Folkrin\Folkrin manual.lnk" "$INSTDIR\doc\folkrin.1.html"
  CreateShortcut "$SMPROGRAMS\Folkrin\Uninstall Folkrin.lnk" "$INSTDIR\uninstall.exe"

  ; The character files: their type, its icon and how they open.
  WriteRegStr HKCR ".npc" "" "Folkrin.Character"
  WriteRegStr HKCR ".npc" "Content Type" "application/x-folkrin-npc"
  WriteRegStr HKCR "Folkrin.Character" "" "Folkrin character"
  WriteRegStr HKCR "Folkrin.Character\DefaultIcon" "" '"$INSTDIR\folkrin.exe",0'
  WriteRegStr HKCR "Folkrin.Character\shell" "" "open"
  WriteRegStr HKCR "Folkrin.Character\shell\open\command" "" '"$INSTDIR\folkrin.exe" "%1"'

  WriteRegStr HKLM "Software\Folkrin" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Folkrin"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Folkrin"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\folkrin.exe",0'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  ; Exactly the files the installer put there (listed by scripts/windows-installer), then the folders
  ; if nothing else is in them: files a user added are never removed.
  !include "${STAGE_LIST}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\Folkrin\Folkrin.lnk"
  Delete "$SMPROGRAMS\Folkrin\Folkrin manual.lnk"
  Delete "$SMPROGRAMS\Folkrin\Uninstall Folkrin.lnk"
  RMDir "$SMPROGRAMS\Folkrin"

  ReadRegStr $0 HKCR ".npc" ""
  StrCmp $0 "Folkrin.Character" 0 +2
    DeleteRegKey HKCR ".npc"
  DeleteRegKey HKCR "Folkrin.Character"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\Folkrin"
SectionEnd

; keyhop's installer for Windows: the game's folder under Program Files, a Start-menu entry, .maz and .cpn
; files opening in keyhop, and an uninstaller that takes away what it put there and nothing of the
; player's (the settings and saves under %APPDATA% and %LOCALAPPDATA% stay).
; scripts/windows.sh builds it: makensis -DVERSION=... -DSTAGE=... -DFILES=... -DOUTFILE=... keyhop.nsi,
; FILES being an include of File lines and of the Delete lines that undo them.

; A 64-bit installer for the 64-bit game, which also runs where only 64-bit programs do.
Target amd64-unicode
SetCompressor /SOLID lzma
; No file dates stored: two builds of the same files are the same installer byte for byte.
SetDateSave off

!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\keyhop"

Name "keyhop ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\keyhop"
InstallDirRegKey HKLM "${KEY}" "InstallLocation"
RequestExecutionLevel admin
ShowInstDetails nevershow
ShowUninstDetails nevershow

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

!macro file_type EXT CLASS WHAT
  WriteRegStr HKLM "Software\Classes\${EXT}" "" "${CLASS}"
  WriteRegStr HKLM "Software\Classes\${CLASS}" "" "${WHAT}"
  WriteRegStr HKLM "Software\Classes\${CLASS}\DefaultIcon" "" "$INSTDIR\keyhop.exe,0"
  WriteRegStr HKLM "Software\Classes\${CLASS}\shell\open\command" "" '"$INSTDIR\keyhop.exe" "%1"'
!macroend

!macro no_file_type EXT CLASS
  ; The extension is let go only while it still names keyhop's class.
  ReadRegStr $0 HKLM "Software\Classes\${EXT}" ""
  StrCmp $0 "${CLASS}" 0 +2
  DeleteRegKey HKLM "Software\Classes\${EXT}"
  DeleteRegKey HKLM "Software\Classes\${CLASS}"
!macroend

Section "keyhop"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  !define INSTALL_FILES
  !include "${FILES}"
  !undef INSTALL_FILES
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "$SMPROGRAMS\keyhop"
  CreateShortcut "$SMPROGRAMS\keyhop\keyhop.lnk" "$INSTDIR\keyhop.exe" "" "$INSTDIR\keyhop.exe" 0
  CreateShortcut "$SMPROGRAMS\keyhop\Uninstall keyhop.lnk" "$INSTDIR\uninstall.exe"

  !insertmacro file_type ".maz" "keyhop.level" "keyhop level"
  !insertmacro file_type ".cpn" "keyhop.campaign" "keyhop campaign"
  ; Explorer reads the file types again.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  WriteRegStr HKLM "${KEY}" "DisplayName" "keyhop"
  WriteRegStr HKLM "${KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${KEY}" "DisplayIcon" "$INSTDIR\keyhop.exe,0"
  WriteRegStr HKLM "${KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegDWORD HKLM "${KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  ; Only the files the installer put there: a level of the player's saved in the folder stays.
  !define UNINSTALL_FILES
  !include "${FILES}"
  !undef UNINSTALL_FILES
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR\replays"
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\keyhop\keyhop.lnk"
  Delete "$SMPROGRAMS\keyhop\Uninstall keyhop.lnk"
  RMDir "$SMPROGRAMS\keyhop"

  !insertmacro no_file_type ".maz" "keyhop.level"
  !insertmacro no_file_type ".cpn" "keyhop.campaign"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
  DeleteRegKey HKLM "${KEY}"
SectionEnd

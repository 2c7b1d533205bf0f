; The Windows installer: both programs, our templates and the Polish messages, a Start-menu
; entry and an uninstaller that removes exactly what was installed.
; makensis -DVERSION=... -DTXRV_EXE=... -DTXRV_CLI_EXE=... -DTEMPLATES=... -DMO_PL=... -DOUTFILE=...

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "x64.nsh"

Name "TXRV ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\TXRV"
InstallDirRegKey HKLM "Software\TXRV" "InstallDir"
VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "TXRV"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "TXRV setup"
VIAddVersionKey /LANG=0 "LegalCopyright" "TXRV"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\TXRV"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Polish"
!insertmacro MUI_LANGUAGE "English"

LangString ShortcutName ${LANG_POLISH} "TXRV - zestawienia"
LangString ShortcutName ${LANG_ENGLISH} "TXRV - statements"
LangString NeedsWindows64 ${LANG_POLISH} "TXRV działa tylko w 64-bitowym Windows."
LangString NeedsWindows64 ${LANG_ENGLISH} "TXRV runs on 64-bit Windows only."

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "$(NeedsWindows64)" /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "TXRV"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "/oname=txrv.exe" "${TXRV_EXE}"
  File "/oname=txrv-cli.exe" "${TXRV_CLI_EXE}"
  SetOutPath "$INSTDIR\share\txrv\templates"
  File "${TEMPLATES}\KPiR-XRV.xls"
  File "${TEMPLATES}\PiR-wPM.xls"
  SetOutPath "$INSTDIR\share\locale\pl\LC_MESSAGES"
  File "/oname=txrv.mo" "${MO_PL}"
  SetOutPath "$INSTDIR"

  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\$(ShortcutName).lnk" "$INSTDIR\txrv.exe"
  WriteRegStr HKLM "Software\TXRV" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "TXRV"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "TXRV"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\txrv.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what the installer put there: a bookkeeper's own files in the folder stay.
Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\$(ShortcutName).lnk"
  Delete "$INSTDIR\txrv.exe"
  Delete "$INSTDIR\txrv-cli.exe"
  Delete "$INSTDIR\share\txrv\templates\KPiR-XRV.xls"
  Delete "$INSTDIR\share\txrv\templates\PiR-wPM.xls"
  Delete "$INSTDIR\share\locale\pl\LC_MESSAGES\txrv.mo"
  RMDir "$INSTDIR\share\txrv\templates"
  RMDir "$INSTDIR\share\txrv"
  RMDir "$INSTDIR\share\locale\pl\LC_MESSAGES"
  RMDir "$INSTDIR\share\locale\pl"
  RMDir "$INSTDIR\share\locale"
  RMDir "$INSTDIR\share"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\TXRV"
SectionEnd

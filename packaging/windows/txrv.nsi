; The Windows installer: both programs, our templates and the Polish messages, a Start-menu
; entry and an uninstaller that removes exactly what was installed. For all users (with
; administrator rights) or for the current user alone (without them; /CurrentUser or
; /AllUsers on the command line chooses); txrv-cli on PATH when asked (the component, or
; /PATH on the command line). An upgrade goes where the installed copy is.
; makensis -DVERSION=... -DTXRV_EXE=... -DTXRV_CLI_EXE=... -DTEMPLATES=... -DMO_PL=... -DOUTFILE=...

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\TXRV"
; The window's own mutex while it runs (window/win32/win_main.cpp).
!define RUNNING_MUTEX "TXRV.Window.Running"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "TXRV"
; An upgrade finds the installed copy where the uninstall entry says it is.
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallLocation"
!include "MultiUser.nsh"
!include "MUI2.nsh"
!include "x64.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "WordFunc.nsh"

Name "TXRV ${VERSION}"
BrandingText "TXRV ${VERSION}"
OutFile "${OUTFILE}"
VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "TXRV"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "TXRV setup"
VIAddVersionKey /LANG=0 "LegalCopyright" "TXRV"

!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_COMPONENTS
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
LangString CloseTxrv ${LANG_POLISH} "TXRV jest uruchomiony. Zamknij jego okno i naciśnij Ponów."
LangString CloseTxrv ${LANG_ENGLISH} "TXRV is running. Close its window and press Retry."
LangString OnPath ${LANG_POLISH} "txrv-cli w ścieżce PATH"
LangString OnPath ${LANG_ENGLISH} "txrv-cli on PATH"

Var OldDir

; Waits until no TXRV window runs: asks the user to close it, Cancel ends the set-up.
!macro WaitForTxrvClosed UN
Function ${UN}WaitForTxrvClosed
  ${Do}
    System::Call 'kernel32::OpenMutexW(i 0x100000, i 0, w "${RUNNING_MUTEX}") p .r0'
    ${If} $0 P= 0
      ${Break}
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r0)'
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(CloseTxrv)" /SD IDCANCEL IDRETRY +3
    SetErrorLevel 2
    Quit
  ${Loop}
FunctionEnd
!macroend
!insertmacro WaitForTxrvClosed ""
!insertmacro WaitForTxrvClosed "un."

; The environment key of the install mode (SHCTX: the system's or the user's), whose PATH
; gets $INSTDIR added or taken out.
!macro EnvironmentKey SUBKEY
  ${If} $MultiUser.InstallMode == AllUsers
    StrCpy ${SUBKEY} "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"
  ${Else}
    StrCpy ${SUBKEY} "Environment"
  ${EndIf}
!macroend


Function un.onInit
  SetRegView 64
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "TXRV" SecMain
  SectionIn RO
  Call WaitForTxrvClosed
  ; A copy installed elsewhere before is removed by its own uninstaller, which waits here.
  ${If} $OldDir != $INSTDIR
  ${AndIf} ${FileExists} "$OldDir\uninstall.exe"
    ExecWait '"$OldDir\uninstall.exe" /S _?=$OldDir'
    Delete "$OldDir\uninstall.exe"
    RMDir "$OldDir"
  ${EndIf}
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
  ; The shortcut's name, in the language of this set-up, is kept: an uninstaller in another
  ; language removes the same one.
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "ShortcutName"
  ${If} $0 != ""
    Delete "$SMPROGRAMS\$0.lnk"
  ${EndIf}
  CreateShortcut "$SMPROGRAMS\$(ShortcutName).lnk" "$INSTDIR\txrv.exe"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "ShortcutName" "$(ShortcutName)"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "TXRV"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "TXRV"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\txrv.exe"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section /o "$(OnPath)" SecPath
  !insertmacro EnvironmentKey $2
  ReadRegStr $0 SHCTX $2 "Path"
  ; Once only: an upgrade finds it there already.
  ClearErrors
  ${WordFind} ";$0;" ";$INSTDIR;" "E+1{" $3
  ${If} ${Errors}
    ${If} $0 == ""
      StrCpy $0 "$INSTDIR"
    ${Else}
      StrCpy $0 "$0;$INSTDIR"
    ${EndIf}
  ${EndIf}
  WriteRegExpandStr SHCTX $2 "Path" "$0"
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "OnPath" 1
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
SectionEnd

; Only what the installer put there: a bookkeeper's own files in the folder stay.
Section "Uninstall"
  Call un.WaitForTxrvClosed
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "ShortcutName"
  ${If} $0 != ""
    Delete "$SMPROGRAMS\$0.lnk"
  ${EndIf}
  ReadRegDWORD $0 SHCTX "${UNINSTALL_KEY}" "OnPath"
  ${If} $0 == 1
    !insertmacro EnvironmentKey $2
    ReadRegStr $0 SHCTX $2 "Path"
    ${WordReplace} ";$0;" ";$INSTDIR;" ";" "+" $0
    ; The separators the wrapping added go again.
    ${WordReplace} "$0" ";" "" "{}" $0
    ${If} $0 == ""
      DeleteRegValue SHCTX $2 "Path"
    ${Else}
      WriteRegExpandStr SHCTX $2 "Path" "$0"
    ${EndIf}
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
  ${EndIf}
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
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "$(NeedsWindows64)" /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
  ; /D= names the folder; else the installed copy's, else the install mode's own.
  StrCpy $R2 $INSTDIR
  !insertmacro MULTIUSER_INIT
  ; Where the installed copy is, to replace it wherever the new one goes.
  StrCpy $OldDir $INSTDIR
  ${If} $R2 != ""
    StrCpy $INSTDIR $R2
  ${EndIf}
  ; On PATH when asked, or when the installed copy was.
  ReadRegDWORD $R3 SHCTX "${UNINSTALL_KEY}" "OnPath"
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/PATH" $R1
  ${IfNot} ${Errors}
  ${OrIf} $R3 == 1
    SectionSetFlags ${SecPath} ${SF_SELECTED}
  ${EndIf}
FunctionEnd

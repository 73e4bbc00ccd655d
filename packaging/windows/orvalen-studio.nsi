; The NSIS installer of Orvalen Studio (x64, per machine, German user interface).
; Built by scripts/make-windows-installers:
;   makensis -DAPP_EXE=<exe> -DLOADER_DLL=<dll> -DICON=<ico> -DTUNNEL_SCRIPT=<ps1>
;            -DVERSION=<x.y.z> -DOUTFILE=<setup.exe> orvalen-studio.nsi
;
; Switches (the updater passes "/P /R /UPDATE /ARGS <forwarded arguments>"):
;   /S       silent: no window at all (NSIS itself)
;   /P       passive: no questions, only the progress window, closed at the end
;   /UPDATE  replaces the installed copy in its folder (Program Files\Orvalen Studio
;            when none is recorded) without asking for one
;   /R       a restart of the application is wanted: the updater that started this
;            installer does it, from its own unelevated copy that waits for the
;            installer to end; the installer, running with administrator rights,
;            never starts the application itself (it would run elevated)
;   /ARGS    everything after it is handed to the started application unchanged; the
;            updater quotes each argument so that NSIS' own switch scan skips it
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!ifndef APP_EXE | LOADER_DLL | ICON | TUNNEL_SCRIPT | VERSION | OUTFILE
  !error "APP_EXE, LOADER_DLL, ICON, TUNNEL_SCRIPT, VERSION and OUTFILE must be defined"
!endif

!define PRODUCT "Orvalen Studio"
!define IDENTIFIER "com.orvalen.studio"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${IDENTIFIER}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Orvalen"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} Installation"

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipWhenUnattended
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "German"

Var Passive
Var Update

; Position of the text $R1 in $R0 (compared without regard to case, as NSIS does),
; or -1, in $R2.
Function FindText
  StrLen $R3 $R0
  StrLen $R4 $R1
  StrCpy $R2 0
  ${DoWhile} $R2 < $R3
    StrCpy $R5 $R0 $R4 $R2
    ${If} $R5 == $R1
      Return
    ${EndIf}
    IntOp $R2 $R2 + 1
  ${Loop}
  StrCpy $R2 -1
FunctionEnd

!macro HasSwitch Switches Name Var
  StrCpy $R0 " ${Switches} "
  StrCpy $R1 " ${Name} "
  Call FindText
  ${If} $R2 >= 0
    StrCpy ${Var} 1
  ${Else}
    StrCpy ${Var} 0
  ${EndIf}
!macroend

; Reads the switches before the first word "/ARGS"; what follows it is for the
; application, which the updater starts again itself.
Function .onInit
  ${GetParameters} $0
  StrCpy $R0 " $0 "
  StrCpy $R1 " /ARGS "
  Call FindText
  ${If} $R2 >= 0
    StrCpy $1 $0 $R2
  ${Else}
    StrCpy $1 $0
  ${EndIf}
  !insertmacro HasSwitch $1 "/P" $Passive
  !insertmacro HasSwitch $1 "/UPDATE" $Update
  ${If} $Passive == 1
    SetAutoClose true
  ${EndIf}
  ; An update goes where the installed copy is. This also undoes a "/D=" that NSIS
  ; found among the forwarded arguments: it reads "/D=" even inside quotes.
  ${If} $Update == 1
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
      StrCpy $INSTDIR $0
    ${Else}
      StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
    ${EndIf}
  ${EndIf}
FunctionEnd

Function SkipWhenUnattended
  ${If} $Passive == 1
  ${OrIf} $Update == 1
    Abort
  ${EndIf}
FunctionEnd

; The updater ends the application just before it starts this installer; give the
; old process a moment to let go of its file instead of failing on it.
Function WaitForOldCopy
  StrCpy $1 0
  ${DoWhile} $1 < 40
    ${IfNot} ${FileExists} "$INSTDIR\orvalen-studio.exe"
      Return
    ${EndIf}
    ClearErrors
    FileOpen $0 "$INSTDIR\orvalen-studio.exe" a
    ${IfNot} ${Errors}
      FileClose $0
      Return
    ${EndIf}
    Sleep 250
    IntOp $1 $1 + 1
  ${Loop}
FunctionEnd

Section "Orvalen Studio" SecMain
  SetShellVarContext all
  Call WaitForOldCopy
  SetOutPath "$INSTDIR"
  File "/oname=orvalen-studio.exe" "${APP_EXE}"
  File "/oname=WebView2Loader.dll" "${LOADER_DLL}"
  File "/oname=orvalen-studio.ico" "${ICON}"
  ; The connection view names it for opening the port forward by hand.
  File "/oname=tunnel-beta.ps1" "${TUNNEL_SCRIPT}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\orvalen-studio.exe" "" \
    "$INSTDIR\orvalen-studio.ico" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\orvalen-studio.ico"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Orvalen"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; What the installed programs list shows as the size, in KiB.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$INSTDIR\orvalen-studio.exe"
  Delete "$INSTDIR\WebView2Loader.dll"
  Delete "$INSTDIR\orvalen-studio.ico"
  Delete "$INSTDIR\tunnel-beta.ps1"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

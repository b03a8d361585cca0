; The Windows installer, telvix-setup.exe: installs telvix.exe for every user of the machine,
; with a Start-menu shortcut and an entry in the system's list of installed programs, and an
; uninstaller that takes all of it away again. Silent with /S (and /D=<folder> for another
; folder); Simplified Chinese or English after the user's language. Published as an upgrade
; ("#method=1" in the upgrade information file), it is downloaded into the program's folder and
; started there by the upgrade helper with the program's restart parameters ("/afterupgrade"):
; then it installs over that copy, silently, and the helper starts the program again.
;
; Built by the Windows build when makensis is found (cmake/TelvixSetup.cmake), or by hand:
;   makensis -INPUTCHARSET UTF8 -DEXE=<telvix.exe> -DICON=resources/win32/telvix.ico \
;     -DVERSION=2010.0 -DVERSION_QUAD=2010.0.0.0 -DOUTFILE=<telvix-setup.exe> \
;     packaging/win32/telvix-setup.nsi

Unicode true
ManifestDPIAware true
SetCompressor /SOLID lzma

!ifndef EXE | ICON | VERSION | VERSION_QUAD | OUTFILE
  !error "define EXE, ICON, VERSION, VERSION_QUAD and OUTFILE (see the head of this file)"
!endif

!define PRODUCT "网络电视Telvix"
!define PUBLISHER "Morvane软件工作室"
; The program folder's name is plain ASCII: the folder is also where upgrades are downloaded and
; what the upgrade helper is given on its command line, and an ASCII path reads the same in
; every code page, on every console and in every tool.
!define FOLDER "Telvix"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Telvix"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\${FOLDER}"
; A folder chosen at an earlier installation is offered again.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} 安装程序"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "© ${PUBLISHER}"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\telvix.exe"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one used when the user's language is neither.
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetShellVarContext all
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/afterupgrade" $R1
  ${IfNot} ${Errors}
    SetSilent silent
    StrCpy $INSTDIR $EXEDIR
  ${EndIf}
FunctionEnd

Function un.onInit
  SetShellVarContext all
FunctionEnd

Section "telvix"
  SetOutPath "$INSTDIR"
  File "/oname=telvix.exe" "${EXE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\telvix.exe" "" "$INSTDIR\telvix.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\telvix.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Removes the auto-start value "telvix" under the Run key of $0 (HKLM or HKCU) when it starts
; this installation's program: the program writes its own quoted path there. A value that names
; another copy of the program belongs to that copy and stays.
!macro RemoveAutoStart ROOT
  ReadRegStr $0 ${ROOT} "${RUN_KEY}" "telvix"
  ${If} $0 == '"$INSTDIR\telvix.exe"'
  ${OrIf} $0 == "$INSTDIR\telvix.exe"
    DeleteRegValue ${ROOT} "${RUN_KEY}" "telvix"
  ${EndIf}
!macroend

Section "Uninstall"
  Delete "${SHORTCUT}"
  !insertmacro RemoveAutoStart HKLM
  !insertmacro RemoveAutoStart HKCU

  ; Only what the installer and the program put there: the folder may have been chosen by the
  ; user and hold other files, which stay (and so does the folder then). A program still
  ; running is removed at the next restart.
  Delete /REBOOTOK "$INSTDIR\telvix.exe"
  Delete "$INSTDIR\*.uTMP"
  Delete "$INSTDIR\telvix.exe.old"
  Delete "$INSTDIR\.telvix.exe.uLOCK"
  Delete "$INSTDIR\uninstall.exe"
  RMDir /REBOOTOK "$INSTDIR"

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

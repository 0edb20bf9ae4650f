; The Windows installer: the window and quibconv for the current user or for every user, a
; Start-menu entry, "Open with" for .quib and .dds files, quibconv on the PATH on request, and an
; uninstaller listed in Apps.
;   makensis -DVERSION=1.2.3 -DSTAGE=folder -DICON=program.ico -DOUTFILE=setup.exe installer.nsi
; STAGE holds what the zip holds: both programs, README.txt, LICENSE.txt and examples\.
; Unattended: setup.exe /S [/CurrentUser | /AllUsers] [/AddToPath] [/D=FOLDER]

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
ManifestSupportedOS all

!define PRODUCT "Quib Converter"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\QuibConverter"
!define USER_ENVIRONMENT "Environment"
!define MACHINE_ENVIRONMENT "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"
!define PROGID "QuibConverter.Container"
!define CLASSES "Software\Classes"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} setup"
VIAddVersionKey /LANG=0 "LegalCopyright" "The Quib Converter authors, MIT License"

; Per user needs no administrator; per machine asks for one when the user chooses it.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_DEFAULT_CURRENTUSER
!define MULTIUSER_INSTALLMODE_INSTDIR "${PRODUCT}"
!define MULTIUSER_USE_PROGRAMFILES64
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include StrFunc.nsh
!include WinMessages.nsh
${Using:StrFunc} UnStrRep

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\quib-converter.exe"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Var GivenFolder

; The environment key of the chosen install mode: the user's own or the machine's.
!macro EnvironmentKey ROOT KEY
  ${If} $MultiUser.InstallMode == "AllUsers"
    StrCpy ${ROOT} "HKLM"
    StrCpy ${KEY} "${MACHINE_ENVIRONMENT}"
  ${Else}
    StrCpy ${ROOT} "HKCU"
    StrCpy ${KEY} "${USER_ENVIRONMENT}"
  ${EndIf}
!macroend

Section "${PRODUCT}" SectionProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${STAGE}\quib-converter.exe"
  File "${STAGE}\quibconv.exe"
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
  SetOutPath "$INSTDIR\examples"
  File "${STAGE}\examples\tiny.quib"
  File "${STAGE}\examples\tiny.xml"
  File "${STAGE}\examples\tiny.dds"
  SetOutPath "$INSTDIR"

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\quib-converter.exe"

  ; "Open with" for containers and textures. Not the default program: opening a file converts it,
  ; which a double-click should not do unasked.
  WriteRegStr SHCTX "${CLASSES}\${PROGID}" "" "Quib font container"
  WriteRegStr SHCTX "${CLASSES}\${PROGID}\DefaultIcon" "" "$INSTDIR\quib-converter.exe,0"
  WriteRegStr SHCTX "${CLASSES}\${PROGID}\shell\open\command" "" \
    '"$INSTDIR\quib-converter.exe" "%1"'
  WriteRegStr SHCTX "${CLASSES}\.quib\OpenWithProgids" "${PROGID}" ""
  WriteRegStr SHCTX "${CLASSES}\Applications\quib-converter.exe" "FriendlyAppName" "${PRODUCT}"
  WriteRegStr SHCTX "${CLASSES}\Applications\quib-converter.exe\SupportedTypes" ".quib" ""
  WriteRegStr SHCTX "${CLASSES}\Applications\quib-converter.exe\SupportedTypes" ".dds" ""
  WriteRegStr SHCTX "${CLASSES}\Applications\quib-converter.exe\shell\open\command" "" \
    '"$INSTDIR\quib-converter.exe" "%1"'
  WriteRegStr SHCTX "${CLASSES}\.dds\OpenWithList\quib-converter.exe" "" ""

  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "The Quib Converter authors"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quib-converter.exe"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" \
    '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" \
    '"$INSTDIR\uninstall.exe" /S /$MultiUser.InstallMode'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Appends the install folder to the PATH of the install mode, once, and remembers having done so,
; so that the uninstaller takes away only what it added.
Section /o "Add quibconv to the PATH" SectionPath
  !insertmacro EnvironmentKey $1 $2
  ${If} $1 == "HKLM"
    ReadRegStr $0 HKLM "$2" "Path"
  ${Else}
    ReadRegStr $0 HKCU "$2" "Path"
  ${EndIf}
  ${If} $0 == ""
    StrCpy $0 "$INSTDIR"
  ${Else}
    StrCpy $0 "$0;$INSTDIR"
  ${EndIf}
  ${If} $1 == "HKLM"
    WriteRegExpandStr HKLM "$2" "Path" "$0"
  ${Else}
    WriteRegExpandStr HKCU "$2" "Path" "$0"
  ${EndIf}
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "AddedToPath" 1
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
SectionEnd

Function .onInit
  ; MultiUser sets the default folder of the mode; a folder given with /D wins over it.
  StrCpy $GivenFolder $INSTDIR
  !insertmacro MULTIUSER_INIT
  ${If} $GivenFolder != ""
    StrCpy $INSTDIR $GivenFolder
  ${EndIf}
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/AddToPath" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${SectionPath} ${SF_SELECTED}
  ${EndIf}
FunctionEnd

Section "Uninstall"
  ReadRegDWORD $0 SHCTX "${UNINSTALL_KEY}" "AddedToPath"
  ${If} $0 == 1
    !insertmacro EnvironmentKey $1 $2
    ${If} $1 == "HKLM"
      ReadRegStr $3 HKLM "$2" "Path"
    ${Else}
      ReadRegStr $3 HKCU "$2" "Path"
    ${EndIf}
    ; Between semicolons, so that only the whole entry goes, wherever it stands.
    ${UnStrRep} $3 ";$3;" ";$INSTDIR;" ";"
    StrCpy $3 $3 "" 1
    StrCpy $3 $3 -1
    ${If} $1 == "HKLM"
      ${If} $3 == ""
        DeleteRegValue HKLM "$2" "Path"
      ${Else}
        WriteRegExpandStr HKLM "$2" "Path" "$3"
      ${EndIf}
    ${Else}
      ${If} $3 == ""
        DeleteRegValue HKCU "$2" "Path"
      ${Else}
        WriteRegExpandStr HKCU "$2" "Path" "$3"
      ${EndIf}
    ${EndIf}
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
  ${EndIf}

  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegKey SHCTX "${CLASSES}\${PROGID}"
  DeleteRegValue SHCTX "${CLASSES}\.quib\OpenWithProgids" "${PROGID}"
  DeleteRegKey /IfEmpty SHCTX "${CLASSES}\.quib\OpenWithProgids"
  DeleteRegKey /IfEmpty SHCTX "${CLASSES}\.quib"
  DeleteRegKey SHCTX "${CLASSES}\Applications\quib-converter.exe"
  DeleteRegKey SHCTX "${CLASSES}\.dds\OpenWithList\quib-converter.exe"
  DeleteRegKey /IfEmpty SHCTX "${CLASSES}\.dds\OpenWithList"
  DeleteRegKey /IfEmpty SHCTX "${CLASSES}\.dds"
  Delete "$INSTDIR\examples\tiny.quib"
  Delete "$INSTDIR\examples\tiny.xml"
  Delete "$INSTDIR\examples\tiny.dds"
  RMDir "$INSTDIR\examples"
  Delete "$INSTDIR\quib-converter.exe"
  Delete "$INSTDIR\quibconv.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

; Sovex's installer. installer/make-installer.sh gives it the deploy folder's
; file lists and these: VERSION (x.y.z), OUT_FILE, ICON, SIZE_KB, INSTALL_LIST,
; REMOVE_LIST.
;
; Per user, into %LOCALAPPDATA%\Programs\Sovex, without an administrator prompt;
; run elevated, it offers (and /ALLUSERS picks) an install for everyone into
; Program Files. Silent: /S, /D=FOLDER (last, unquoted), /ALLUSERS, /CURRENTUSER.
; The uninstaller removes what the installer put there, the shortcut, the
; Apps & Features entry and the automatic cleaning task of the user who runs
; it; the user's settings file lives in the user's home and stays.

; A 64-bit installer for a 64-bit program: it also runs where Windows (or
; Wine) has no 32-bit layer, and sees the 64-bit registry and Program Files.
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include nsDialogs.nsh
!include WordFunc.nsh

!define APP "Sovex"
!define PUBLISHER "Quendal"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Sovex"
!define PER_USER_DIR "$LOCALAPPDATA\Programs\Sovex"

Name "${APP}"
OutFile "${OUT_FILE}"
InstallDir "${PER_USER_DIR}"
BrandingText "${PUBLISHER}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${APP}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "${APP} Setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\sovex.exe"

Var for_everyone      ; 1: Program Files, HKLM, the shortcut for every user
Var dir_given         ; 1: /D= named the folder
Var elevated
Var scope_page_everyone
Var scope_page_me

Page custom scope_page scope_page_leave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one used when the system's is none of these.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Italian"
!insertmacro MUI_LANGUAGE "Spanish"
!insertmacro MUI_LANGUAGE "German"
!insertmacro MUI_LANGUAGE "French"

!include "texts.nsh"

!macro use_scope everyone
  ${If} ${everyone} == 1
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
!macroend

; A running Sovex holds its executables open: stop before anything changes.
!macro refuse_if_open file
  ${If} ${FileExists} "$INSTDIR\${file}"
    ClearErrors
    FileOpen $R8 "$INSTDIR\${file}" a
    ${If} ${Errors}
      MessageBox MB_OK|MB_ICONSTOP "$(sovex_running)" /SD IDOK
      SetErrorLevel 3
      Quit
    ${EndIf}
    FileClose $R8
  ${EndIf}
!macroend
!macro refuse_while_running un
  Function ${un}refuse_while_running
    !insertmacro refuse_if_open "sovex.exe"
    !insertmacro refuse_if_open "sovex-cli.exe"
    !insertmacro refuse_if_open "sovex-auto.exe"
  FunctionEnd
!macroend
!insertmacro refuse_while_running ""
!insertmacro refuse_while_running "un."

Function .onInit
  StrCpy $dir_given 0
  ${If} "$INSTDIR" != "${PER_USER_DIR}"
    StrCpy $dir_given 1
  ${EndIf}
  StrCpy $elevated 0
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 == "Admin"
    StrCpy $elevated 1
  ${EndIf}

  ; Everyone only when elevated; an earlier install for everyone is upgraded
  ; there when elevated, else the user is told to run the installer elevated.
  StrCpy $for_everyone 0
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/ALLUSERS" $R1
  ${IfNot} ${Errors}
    ${If} $elevated != 1
      MessageBox MB_OK|MB_ICONSTOP "$(needs_admin)" /SD IDOK
      SetErrorLevel 4
      Quit
    ${EndIf}
    StrCpy $for_everyone 1
  ${ElseIf} $elevated == 1
    ClearErrors
    ${GetOptions} $R0 "/CURRENTUSER" $R1
    ${If} ${Errors}
      ReadRegStr $R2 HKLM "${UNINSTALL_KEY}" "InstallLocation"
      ${If} $R2 != ""
        StrCpy $for_everyone 1
      ${EndIf}
    ${EndIf}
  ${EndIf}
  Call apply_scope
FunctionEnd

; The folder and the registry view follow the scope, unless /D= chose the folder.
Function apply_scope
  !insertmacro use_scope $for_everyone
  ReadRegStr $R2 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $dir_given != 1
    ${If} $R2 != ""
      StrCpy $INSTDIR $R2
    ${ElseIf} $for_everyone == 1
      StrCpy $INSTDIR "$PROGRAMFILES64\${APP}"
    ${Else}
      StrCpy $INSTDIR "${PER_USER_DIR}"
    ${EndIf}
  ${EndIf}
FunctionEnd

Function scope_page
  ${If} $elevated != 1
    Abort  ; per user only: nothing to choose
  ${EndIf}
  !insertmacro MUI_HEADER_TEXT "$(scope_title)" "$(scope_subtitle)"
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateRadioButton} 0 10u 100% 12u "$(scope_everyone)"
  Pop $scope_page_everyone
  ${NSD_CreateRadioButton} 0 30u 100% 12u "$(scope_me)"
  Pop $scope_page_me
  ${If} $for_everyone == 1
    ${NSD_Check} $scope_page_everyone
  ${Else}
    ${NSD_Check} $scope_page_me
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function scope_page_leave
  ${NSD_GetState} $scope_page_everyone $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $for_everyone 1
  ${Else}
    StrCpy $for_everyone 0
  ${EndIf}
  Call apply_scope
FunctionEnd

Section "Sovex"
  Call refuse_while_running
  ; The same or a newer version already there: ask before installing it again.
  ReadRegStr $R0 SHCTX "${UNINSTALL_KEY}" "DisplayVersion"
  ${If} $R0 != ""
    ${VersionCompare} "$R0" "${VERSION}" $R1
    ${If} $R1 != 2
      MessageBox MB_YESNO|MB_ICONQUESTION "$(already_installed)" /SD IDYES IDYES reinstall
      SetErrorLevel 5
      Quit
      reinstall:
    ${EndIf}
  ${EndIf}

  !include "${INSTALL_LIST}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\sovex.exe" "" "$INSTDIR\sovex.exe" 0

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${APP}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\sovex.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
  ; Which install this is: the one whose entry names this folder.
  StrCpy $for_everyone 0
  ReadRegStr $R0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R0 == $INSTDIR
    StrCpy $for_everyone 1
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 != "Admin"
      MessageBox MB_OK|MB_ICONSTOP "$(needs_admin)" /SD IDOK
      SetErrorLevel 4
      Quit
    ${EndIf}
  ${EndIf}
  !insertmacro use_scope $for_everyone
  ${IfNot} ${FileExists} "$INSTDIR\sovex.exe"
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(not_installed)" /SD IDOK
    SetErrorLevel 6
    Quit
  ${EndIf}
FunctionEnd

; The task starts a program that is about to go. Its name is built as the
; program builds it: "Sovex automatic cleaning (USER)". No task is no error.
Function un.remove_auto_task
  System::Call 'advapi32::GetUserNameW(w .r1, *i ${NSIS_MAX_STRLEN}) i .r0'
  ${If} $0 != 0
    nsExec::Exec '"$SYSDIR\schtasks.exe" /Delete /TN "Sovex automatic cleaning ($1)" /F'
    Pop $0
  ${EndIf}
FunctionEnd

Section "Uninstall"
  Call un.refuse_while_running
  Call un.remove_auto_task
  !include "${REMOVE_LIST}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${APP}.lnk"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd

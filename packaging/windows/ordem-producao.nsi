; The Windows installer of ORDEM DE PRODUÇÃO (NSIS 3, Unicode).
;
; Built by scripts/package-windows.sh, which stages the program's files and
; writes files.nsh (the File lines and their Delete lines) beside this script.
;
; Per machine, in "Program Files\Ordem de Produção", with Start-menu entries
; for the program and the wall display. Silent with /S (mass deployment);
; /SERVIDOR=host and /BANCO=name write sys.txt and banco.txt. Installing over
; an earlier version upgrades it in place. The settings (sys.txt, banco.txt,
; ordem-producao.ini) and the workstation folder C:\bkp are the
; administrator's: upgrades and uninstalling leave them as they are.

; A 64-bit installer: it runs where the program runs (and under wine64 alone).
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!ifndef VERSION
  !error "VERSION is required (-DVERSION=1.2.0)"
!endif
!ifndef STAGE
  !error "STAGE is required (-DSTAGE=folder of the staged files)"
!endif
!ifndef LISTS
  !error "LISTS is required (-DLISTS=folder of files.nsh and unfiles.nsh)"
!endif
!ifndef OUTFILE
  !define OUTFILE "ordem-producao-${VERSION}-instalador.exe"
!endif

!define PRODUCT "Ordem de Produção"
!define PUBLISHER "Orvane"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\OrdemProducao"
!define PRODUCT_KEY "Software\Orvane\OrdemProducao"
!define SETTINGS_GROUP "ordem-producao"

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "x64.nsh"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${PRODUCT_KEY}" "InstallDir"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1046 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1046 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1046 "FileDescription" "Instalador do ${PRODUCT}"
VIAddVersionKey /LANG=1046 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1046 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1046 "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "${STAGE}/ordem-producao.ico"
!define MUI_UNICON "${STAGE}/ordem-producao.ico"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_LICENSE "${STAGE}/licencas/LEIA-ME.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "PortugueseBR"

Var Servidor
Var Banco
Var Drive

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "O ${PRODUCT} precisa de um Windows de 64 bits." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
  SetShellVarContext all
  ; An earlier installation keeps its folder.
  ReadRegStr $0 HKLM "${PRODUCT_KEY}" "InstallDir"
  ${If} $0 != ""
    StrCpy $INSTDIR $0
  ${EndIf}
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/SERVIDOR=" $Servidor
  ClearErrors
  ${GetOptions} $R0 "/BANCO=" $Banco
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

; Writes one line into a settings file (sys.txt, banco.txt).
!macro WriteSetting FILE VALUE
  FileOpen $9 "$INSTDIR\${FILE}" w
  FileWrite $9 "${VALUE}$\r$\n"
  FileClose $9
!macroend

Section "Programa" SecPrograma
  SectionIn RO
  ; Upgrading: the earlier version's program files go (its uninstaller
  ; keeps the settings), the settings stay where they are.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "UninstallString"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$INSTDIR\desinstalar.exe"
    DetailPrint "Atualizando a versão instalada"
    ExecWait '"$INSTDIR\desinstalar.exe" /S /ATUALIZACAO _?=$INSTDIR'
    Delete "$INSTDIR\desinstalar.exe"
  ${EndIf}

  SetOutPath "$INSTDIR"
  !include "${LISTS}/files.nsh"

  ; The settings: the shipped file only where there is none yet; the
  ; defaults of this version always beside it, for comparison.
  SetOverwrite off
  File "/oname=ordem-producao.ini" "${STAGE}/ordem-producao.ini"
  SetOverwrite on
  File "/oname=ordem-producao.ini.padrao" "${STAGE}/ordem-producao.ini"
  ${If} $Servidor != ""
    !insertmacro WriteSetting "sys.txt" $Servidor
  ${EndIf}
  ${If} $Banco != ""
    !insertmacro WriteSetting "banco.txt" $Banco
  ${EndIf}

  ; Who may read the settings: the file holds the database password. The
  ; administrators and the system change it; the members of the local group
  ; ordem-producao (the workstation's users, added by the administrator)
  ; read it; nobody else does.
  nsExec::ExecToLog 'net localgroup "${SETTINGS_GROUP}" /add /comment:"Usuários do ${PRODUCT}"'
  Pop $0
  nsExec::ExecToLog 'icacls "$INSTDIR\ordem-producao.ini" /inheritance:r /grant:r *S-1-5-32-544:F *S-1-5-18:F "${SETTINGS_GROUP}:R"'
  Pop $0
  ${If} $0 != 0
    DetailPrint "As permissões de ordem-producao.ini não puderam ser ajustadas (icacls: $0)"
  ${EndIf}

  ; The workstation folder (bkp\ of the Windows drive): every user may add
  ; files there, each file is its creator's alone, and only administrators
  ; change what they put there (sys.txt, banco.txt).
  StrCpy $Drive $WINDIR 3
  CreateDirectory "$Drivebkp"
  nsExec::ExecToLog 'icacls "$Drivebkp" /inheritance:r /grant:r *S-1-5-32-544:(OI)(CI)F *S-1-5-18:(OI)(CI)F *S-1-3-0:(OI)(CI)(IO)F *S-1-5-32-545:(OI)(CI)RX *S-1-5-32-545:(WD,AD)'
  Pop $0
  ${If} $0 != 0
    DetailPrint "As permissões de $Drivebkp não puderam ser ajustadas (icacls: $0)"
  ${EndIf}

  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\ordem-producao.exe" "" "$INSTDIR\ordem-producao.exe" 0
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Painel de parede.lnk" "$INSTDIR\ordem-producao.exe" "--painel" "$INSTDIR\ordem-producao.exe" 0
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Diagnóstico.lnk" "$SYSDIR\cmd.exe" '/k ""$INSTDIR\ordem-producao.com" --diagnostico"' "$INSTDIR\ordem-producao.exe" 0

  WriteUninstaller "$INSTDIR\desinstalar.exe"
  WriteRegStr HKLM "${PRODUCT_KEY}" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${PRODUCT_KEY}" "Version" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\ordem-producao.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\desinstalar.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\desinstalar.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
  !include "${LISTS}/unfiles.nsh"
  Delete "$INSTDIR\ordem-producao.ini.padrao"
  Delete "$INSTDIR\desinstalar.exe"
  ; An upgrade keeps the Start menu and the registry for the new version.
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/ATUALIZACAO" $R1
  ${If} ${Errors}
    Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
    Delete "$SMPROGRAMS\${PRODUCT}\Painel de parede.lnk"
    Delete "$SMPROGRAMS\${PRODUCT}\Diagnóstico.lnk"
    RMDir "$SMPROGRAMS\${PRODUCT}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    DeleteRegKey HKLM "${PRODUCT_KEY}"
    ; Stays while the settings are in it.
    RMDir "$INSTDIR"
  ${EndIf}
SectionEnd

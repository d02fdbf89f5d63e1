; tintwall's installer, built by scripts/package.sh with makensis:
;
;   makensis -DVERSION=1.2.3 -DSTAGE=<folder of the release files> -DICON=<tintwall.ico>
;            -DOUTFILE=<tintwall-1.2.3-setup.exe> scripts/installer.nsi
;
; Per user and without administrator: into %LOCALAPPDATA%\Programs\tintwall, a
; Start-menu shortcut and the user's own entry in Settings > Apps. Installing over an
; earlier one closes the running wallpaper first and keeps the user's settings (the
; Run value of "Start with Windows", %APPDATA%\tintwall). The uninstaller closes it,
; removes the logon entry and the settings too, and leaves nothing of tintwall behind.
; /S is silent for both, as with every NSIS installer.

Unicode true
!include MUI2.nsh
!include LogicLib.nsh

!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\tintwall"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define APPROVED_KEY "Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved\Run"

Name "tintwall"
OutFile "${OUTFILE}"
; asInvoker in the manifest: Windows would elevate a program called *setup* otherwise
RequestExecutionLevel user
ManifestDPIAware true
InstallDir "$LOCALAPPDATA\Programs\tintwall"
InstallDirRegKey HKCU "${UNINST_KEY}" "InstallLocation"
SetCompressor /SOLID lzma
BrandingText "tintwall ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 ProductName "tintwall"
VIAddVersionKey /LANG=1033 CompanyName "the tintwall developers"
VIAddVersionKey /LANG=1033 FileDescription "tintwall ${VERSION} setup"
VIAddVersionKey /LANG=1033 FileVersion "${VERSION}"
VIAddVersionKey /LANG=1033 ProductVersion "${VERSION}"
VIAddVersionKey /LANG=1033 LegalCopyright "Copyright (C) 2026 the tintwall developers"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\tintwall.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start tintwall"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Closes a running tintwall and waits until its process has ended (its exe can be
; replaced or deleted only then; the window goes a little before the process). Its
; window is found as a second start of tintwall finds it: at the top level, or a child
; of a top-level window (the desktop's). It gets WM_CLOSE, what `tintwall --quit`
; sends: --quit itself would show a box when the wallpaper ends in between, and a
; silent uninstall would wait for a click.
!macro CLOSE_RUNNING un
Function ${un}CloseRunning
	Push $0
	Push $1
	Push $2
	Push $3
	FindWindow $0 "fenwix_test" "fenwix_test"
	StrCpy $1 0
	${DoWhile} $0 = 0
		FindWindow $1 "" "" 0 $1
		${IfThen} $1 = 0 ${|} ${ExitDo} ${|}
		FindWindow $0 "fenwix_test" "fenwix_test" $1
	${Loop}
	${If} $0 <> 0
		DetailPrint "Closing the running tintwall"
		System::Call 'user32::GetWindowThreadProcessId(p r0, *i .r2)'
		System::Call 'kernel32::OpenProcess(i 0x00100000, i 0, i r2) p .r3' ; SYNCHRONIZE
		System::Call 'user32::PostMessageW(p r0, i ${WM_CLOSE}, p 0, p 0)'
		${If} $3 P<> 0
			System::Call 'kernel32::WaitForSingleObject(p r3, i 10000)'
			System::Call 'kernel32::CloseHandle(p r3)'
		${Else}
			; no handle to wait on: up to 10 s for the window to go, a moment for the rest
			StrCpy $2 0
			wait_window:
				IsWindow $0 0 window_gone
				Sleep 100
				IntOp $2 $2 + 1
				IntCmp $2 100 window_gone wait_window window_gone
			window_gone:
			Sleep 1000
		${EndIf}
	${EndIf}
	Pop $3
	Pop $2
	Pop $1
	Pop $0
FunctionEnd
!macroend
!insertmacro CLOSE_RUNNING ""
!insertmacro CLOSE_RUNNING "un."

Section "tintwall" main
	SetShellVarContext current
	Call CloseRunning
	SetOutPath "$INSTDIR"
	File "${STAGE}\tintwall.exe"
	File "${STAGE}\README.txt"
	File "${STAGE}\demo.lbm"
	File "${STAGE}\demo.txt"
	WriteUninstaller "$INSTDIR\uninstall.exe"
	CreateShortcut "$SMPROGRAMS\tintwall.lnk" "$INSTDIR\tintwall.exe"

	WriteRegStr HKCU "${UNINST_KEY}" "DisplayName" "tintwall"
	WriteRegStr HKCU "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
	WriteRegStr HKCU "${UNINST_KEY}" "Publisher" "the tintwall developers"
	WriteRegStr HKCU "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\tintwall.exe,0"
	WriteRegStr HKCU "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
	WriteRegStr HKCU "${UNINST_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
	WriteRegStr HKCU "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
	SectionGetSize ${main} $0
	WriteRegDWORD HKCU "${UNINST_KEY}" "EstimatedSize" $0
	WriteRegDWORD HKCU "${UNINST_KEY}" "NoModify" 1
	WriteRegDWORD HKCU "${UNINST_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
	SetShellVarContext current
	Call un.CloseRunning
	DeleteRegValue HKCU "${RUN_KEY}" "tintwall"
	DeleteRegValue HKCU "${APPROVED_KEY}" "tintwall"
	RMDir /r "$APPDATA\tintwall"
	Delete "$SMPROGRAMS\tintwall.lnk"
	Delete "$INSTDIR\tintwall.exe"
	Delete "$INSTDIR\README.txt"
	Delete "$INSTDIR\demo.lbm"
	Delete "$INSTDIR\demo.txt"
	Delete "$INSTDIR\uninstall.exe"
	RMDir "$INSTDIR"
	DeleteRegKey HKCU "${UNINST_KEY}"
SectionEnd

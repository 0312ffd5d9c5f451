@echo off
rem Drop a game folder, or a folder that uakm unpacked, onto this file:
rem uakm shows it in your web browser. Close this window to end it.
if "%~1"=="" (
  echo Drop a game folder, or a folder that uakm unpacked, onto uakm-view.cmd
  echo to see it in your web browser.
  pause
  exit /b 2
)
"%~dp0uakm.exe" view "%~1"
if errorlevel 1 pause

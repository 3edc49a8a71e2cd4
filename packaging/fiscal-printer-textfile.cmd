@echo off
rem fiscal-printer-textfile.cmd PORT TILL DIRECTORY TEXTFILE_FOLDER [--old]
rem What a scheduled task runs every minute for windows_exporter's textfile collector (doc/host-guide.md, "Windows: a
rem scheduled task for windows_exporter"): fiscal-printer.exe beside this file writes the state of the printer on port
rem PORT of till TILL, whose working directory is DIRECTORY, into TEXTFILE_FOLDER\fiscal-printer-TILL.prom. It exits
rem 0 whenever that file was written, so that Task Scheduler shows a failure only when it was not: the probe exits 1, 2
rem or 4 for a printer not ready, not reached or printing a receipt, and writes the file all the same; 3 (wrong
rem arguments, or the file could not be written) and anything else are passed on.
setlocal
if "%~4"=="" (
  echo usage: fiscal-printer-textfile.cmd PORT TILL DIRECTORY TEXTFILE_FOLDER [--old] 1>&2
  exit /b 3
)
set "directory=%~3"
if "%directory:~-1%"=="\" set "directory=%directory:~0,-1%"
set "folder=%~4"
if "%folder:~-1%"=="\" set "folder=%folder:~0,-1%"
"%~dp0fiscal-printer.exe" --port %1 %5 status --textfile "%folder%\fiscal-printer-%~2.prom" --till %2 --directory "%directory%"
set code=%errorlevel%
if %code%==1 set code=0
if %code%==2 set code=0
if %code%==4 set code=0
exit /b %code%

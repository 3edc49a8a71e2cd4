#!/usr/bin/env bash
# The Windows installer of a 32-bit build (target msi) holds what doc/windows.md promises, and installs, upgrades and
# removes as it says. Each line it prints says what it found.
# Without Wine: its tables (msiinfo): the version from project(), the fixed UpgradeCode, the upgrade's range, the
# features and what is off by default, the programs' and the virtual printer's folders, the lock folders with the
# programs' access list, the actions of the scheduled task inside the install's script; its files (msiextract): the
# expected list and nothing more, 32-bit programs.
# Under Wine's WoW64 mode, in a prefix of its own made anew (where the kernel runs 32-bit code, as
# tools/kernel-runs-32bit.c tells; elsewhere it says so in one line and stops there): a task without its till is
# refused; an older version (the same MSI built with a lower version) installed with the task and the virtual printer;
# this version over it into another folder, leaving one product, the features and the task made anew with the
# settings remembered; the installed programs run, and the sample job file prints on the virtual printer in a till's
# working directory with the virtual printer's folder on PATH, and not without it; the task's command writes the
# textfile and succeeds while the printer is not ready, and fails when the file cannot be written; a DLL beside the
# programs is found there; the removal leaves the working directory, the lock files and that DLL alone, deletes the
# task and the rest of the install folder; the virtual printer installed beside the programs (VIRTUALPRINTERDIR)
# prints without PATH; a default install has the documents, no virtual printer and no task, takes the virtual printer
# and drops it again (ADDLOCAL, REMOVE), and its removal with no lock file left removes the lock folders too. Wine's schtasks.exe makes no task from a command line: a recorder
# stands in for it in the prefix and keeps every command line the installer gave it.
#   tools/check-msi.sh BUILD_DIR
# FISCAL_WINE_I386_DLLS: where Wine's i386 DLLs are (fetched there when missing; default BUILD_DIR/wine-i386).
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
build=$(cd "${1:?usage: tools/check-msi.sh BUILD_DIR}" && pwd)
fail() { echo "check-msi.sh: $*"; exit 1; }
say() { echo "msi: $*"; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "$build/CMakeCache.txt names no project version"
msi=$build/fiscal-driver-$version-windows-i686.msi
[ -f "$msi" ] || fail "$msi missing (cmake --build $build --target msi makes it)"
upgrade_code=$(sed -n 's/.*UpgradeCode="\([0-9A-F-]*\)".*/{\1}/p' packaging/fiscal-driver.wxs)
[ -n "$upgrade_code" ] || fail "packaging/fiscal-driver.wxs names no UpgradeCode"
work=$build/msi-check
rm -rf "$work"
mkdir -p "$work"

# The rows of a table, tab-separated, without its three header lines.
rows() { msiinfo export "$1" "$2" | tail -n +4 | tr -d '\r'; }
# The value of column N of the row whose first column is KEY.
cell() { rows "$1" "$2" | awk -F'\t' -v key="$3" -v n="$4" '$1 == key { print $n }'; }

# --- The tables.
tables=$(msiinfo tables "$msi")
for table in File Component Feature FeatureComponents Condition Directory CreateFolder Property Upgrade CustomAction \
  InstallExecuteSequence MsiLockPermissionsEx Registry AppSearch; do
  grep -qx "$table" <<<"$tables" || fail "no table $table"
done
say "tables: $(sort <<<"$tables" | tr '\n' ' ')"
[ "$(cell "$msi" Property ProductVersion 2)" = "$version" ] || fail "ProductVersion is not $version"
[ "$(cell "$msi" Property UpgradeCode 2)" = "$upgrade_code" ] || fail "UpgradeCode is not $upgrade_code"
[ "$(cell "$msi" Property ALLUSERS 2)" = 1 ] || fail "not installed for the machine (ALLUSERS)"
grep -q '^Version: 500 ' < <(msiinfo suminfo "$msi") || fail "not for Windows Installer 5.0"
say "Property: ProductVersion $version, UpgradeCode $upgrade_code, ProductCode $(cell "$msi" Property ProductCode 2), ALLUSERS 1; Windows Installer 5.0"
# Windows Installer compares three fields of a version: the removal range must include this version itself, for the
# fourth field to upgrade; features migrate; a newer version is only detected, and refused.
upgrade=$(rows "$msi" Upgrade | awk -F'\t' -v code="$upgrade_code" -v v="$version" \
  '$1 == code && $2 == "" && $3 == v && $5 == 513 && $7 == "WIX_UPGRADE_DETECTED"')
[ -n "$upgrade" ] || fail "no upgrade of every version up to $version included: $(rows "$msi" Upgrade)"
downgrade=$(rows "$msi" Upgrade | awk -F'\t' -v v="$version" '$2 == v && $3 == "" && $5 == 2')
[ -n "$downgrade" ] || fail "a newer version is not detected"
say "Upgrade: every version up to $version included is removed, its features migrated; a newer one refused"

# The features: Driver at the top, on; Documents on; VirtualPrinter and MonitoringTask off by default, under Driver.
feature() { rows "$msi" Feature | awk -F'\t' -v f="$1" '$1 == f { print $2 ":" $6 }'; }
[ "$(feature Driver)" = ":1" ] || fail "feature Driver: $(feature Driver)"
[ "$(feature Documents)" = "Driver:1" ] || fail "feature Documents: $(feature Documents)"
for optional in VirtualPrinter MonitoringTask; do
  level=$(feature $optional)
  [ "${level%%:*}" = Driver ] && [ "${level#*:}" -gt 1 ] || fail "feature $optional is not off by default: $level"
done
conditions=$(rows "$msi" Condition | sort | tr '\t' ' ')
[ "$conditions" = $'MonitoringTask 1 MONITOR_TASK=1\nVirtualPrinter 1 VIRTUAL_PRINTER=1' ] || fail "the features' properties: $conditions"
say "Feature: Driver and Documents on, VirtualPrinter and MonitoringTask off by default, on with VIRTUAL_PRINTER=1 and MONITOR_TASK=1"
in_feature() { rows "$msi" FeatureComponents | awk -F'\t' -v c="$1" '$2 == c { print $1 }'; }
component_of() { cell "$msi" File "$1" 2; }
directory_of() { cell "$msi" Component "$1" 3; }
# Directory KEY: its parent and name.
directory() { rows "$msi" Directory | awk -F'\t' -v d="$1" '$1 == d { print $2 "/" $3 }'; }
[ "$(directory INSTALLDIR)" = ProgramFilesFolder/fiscal-driver ] || fail "INSTALLDIR: $(directory INSTALLDIR)"
for file in fiscal_driver.exe fiscal_printer.exe fiscal_job_check.exe fiscal_printer_textfile.cmd; do
  component=$(component_of $file)
  [ "$(directory_of "$component")" = INSTALLDIR ] && [ "$(in_feature "$component")" = Driver ] ||
    fail "$file is not in INSTALLDIR with feature Driver"
done
[ "$(directory VIRTUALPRINTERDIR)" = INSTALLDIR/virtual-printer ] || fail "VIRTUALPRINTERDIR: $(directory VIRTUALPRINTERDIR)"
[ "$(rows "$msi" File | awk -F'\t' '$3 ~ /ThermalServiceLibrary/' | wc -l)" -eq 1 ] || fail "more than one printer library"
for file in ThermalServiceLibrary.dll virtual_printer.exe; do
  component=$(component_of $file)
  [ "$(directory_of "$component")" = VIRTUALPRINTERDIR ] && [ "$(in_feature "$component")" = VirtualPrinter ] ||
    fail "$file is not in VIRTUALPRINTERDIR with feature VirtualPrinter alone"
done
say "Directory: the programs in [ProgramFilesFolder]fiscal-driver (INSTALLDIR), the virtual printer in INSTALLDIR\\virtual-printer (VIRTUALPRINTERDIR) and nowhere else"

# The lock folders, made with the programs' access list (the programs' own, where their source gives one).
[ "$(directory LOCKPARENTDIR)" = CommonAppDataFolder/fiscal-driver ] && [ "$(directory LOCKDIR)" = LOCKPARENTDIR/locks ] ||
  fail "the lock folder is not [CommonAppDataFolder]fiscal-driver\\locks"
sddl=$(sed -n 's/^ *"\(D:P[^"]*\)")\{0,1\}$/\1/p' packaging/msi.cmake)
[ -n "$sddl" ] || fail "packaging/msi.cmake gives no access list"
for folder in LOCKPARENTDIR LOCKDIR; do
  component=$(rows "$msi" CreateFolder | awk -F'\t' -v d=$folder '$1 == d { print $2 }')
  [ -n "$component" ] && [ "$(in_feature "$component")" = Driver ] || fail "$folder is not made by feature Driver"
  lock=$(rows "$msi" MsiLockPermissionsEx | awk -F'\t' -v d=$folder '$2 == d && $3 == "CreateFolder" { print $4 }')
  [ "$lock" = "$sddl" ] || fail "$folder's access list: '$lock', not '$sddl'"
done
programs_sddl=$(sed -n '/kFolderAccess =/,/;$/p' platform/printer_turn_win32.cpp | { grep -o '"[^"]*"' || true; } | tr -d '"\n')
if [ -n "$programs_sddl" ]; then
  [ "$programs_sddl" = "$sddl" ] || fail "the lock folders' access list differs from the programs' ($programs_sddl)"
  say "MsiLockPermissionsEx: both lock folders get the programs' access list $sddl"
else
  say "MsiLockPermissionsEx: both lock folders get $sddl (the programs' source gives none to compare)"
fi
[ -z "$(rows "$msi" RemoveFile)" ] || fail "the MSI removes files of its own accord: $(rows "$msi" RemoveFile)"

# The actions: the task's deferred ones run as SYSTEM inside the install's script, made after the files; the
# refusal after the features' states are known and the settings restored.
sequence() { cell "$msi" InstallExecuteSequence "$1" 3; }
first=$(sequence InstallInitialize) last=$(sequence InstallFinalize)
while IFS=$'\t' read -r action type _; do
  if (((type & 0x400) != 0)); then
    number=$(sequence "$action")
    ((number > first && number < last)) || fail "$action ($type) runs outside the install's script (at $number)"
    ((type & 0x800)) || fail "$action ($type) runs as the user, not as SYSTEM"
  fi
done < <(rows "$msi" CustomAction)
while IFS=$'\t' read -r action type source _; do
  [ "$source" != SchtasksExe ] || (((type & 0x3f) != 50 || (type & 0xc00) == 0xc00)) || fail "$action ($type) runs schtasks.exe outside the script"
done < <(rows "$msi" CustomAction)
[ "$(cell "$msi" CustomAction UndoMonitoringTask 2)" = 3442 ] || fail "UndoMonitoringTask is no rollback action"
(($(sequence CreateMonitoringTask) > $(sequence InstallFiles))) || fail "the task is made before the files"
[ "$(cell "$msi" CustomAction RefuseMonitoringTask 2)" = 19 ] || fail "no refusal of a task without its till"
refusal=$(sequence RefuseMonitoringTask)
((refusal > $(sequence MigrateFeatureStates) && refusal < $(sequence InstallValidate))) || fail "the refusal at $refusal"
for action in RestoreTill RestoreDirectory DefaultPort DefaultTextfileFolder; do
  (($(sequence $action) < refusal)) || fail "$action after the refusal"
done
say "CustomAction: the task made after InstallFiles (undone by a rollback action) and deleted by schtasks.exe as SYSTEM in the script; refused without MONITOR_TILL or MONITOR_DIRECTORY"

# --- The files.
msiextract -C "$work/extracted" "$msi" >/dev/null
root="$work/extracted/Program Files/fiscal-driver"
listing=$(cd "$root" && find . -type f | sed 's|^\./||' | sort)
expected=$( (printf '%s\n' fiscal-driver.exe fiscal-printer.exe fiscal-job-check.exe fiscal-printer-textfile.cmd \
  virtual-printer/ThermalServiceLibrary.dll virtual-printer/virtual-printer.exe doc/README.md doc/ARCHITECTURE.md \
  doc/examples/PARAGON.INI doc/examples/virtual-printer.script doc/examples/fiscal-printer-alerts.yml
  for document in doc/*.md; do echo "doc/doc/${document##*/}"; done) | sort)
[ "$listing" = "$expected" ] || fail "msiextract's files differ from the expected list:
$(diff <(echo "$expected") <(echo "$listing") || true)"
[ -z "$(cd "$work/extracted" && find . -type f -not -path './Program Files/fiscal-driver/*')" ] ||
  fail "files outside the install folder"
file -b "$root/fiscal-driver.exe" | grep -q '^PE32 executable (GUI) Intel 80386' || fail "fiscal-driver.exe is no 32-bit GUI program"
for program in fiscal-printer.exe fiscal-job-check.exe virtual-printer/virtual-printer.exe; do
  file -b "$root/$program" | grep -q '^PE32 executable (console) Intel 80386' || fail "$program is no 32-bit console program"
done
file -b "$root/virtual-printer/ThermalServiceLibrary.dll" | grep -q '^PE32 executable (DLL) .*Intel 80386' ||
  fail "the virtual printer is no 32-bit DLL"
cmp -s "$root/fiscal-printer-textfile.cmd" packaging/fiscal-printer-textfile.cmd || fail "fiscal-printer-textfile.cmd differs"
for document in README.md ARCHITECTURE.md doc/*.md; do
  shipped=$root/doc/$document
  cmp -s "$document" "$shipped" || fail "doc/$document differs from the source tree's"
done
say "msiextract: $(wc -l <<<"$listing") files, as expected: $(tr '\n' ' ' <<<"$listing")"

# --- Under Wine.
probe=$work/kernel-runs-32bit
cc -O2 -o "$probe" tools/kernel-runs-32bit.c
if ! runs_32bit=$("$probe"); then
  echo "!!! check-msi.sh: NOT INSTALLED UNDER WINE: this machine's kernel runs no 32-bit code, which Wine's WoW64 mode needs" \
    "(tools/kernel-runs-32bit.c said: $runs_32bit); the MSI's tables and files were checked only !!!"
  exit 0
fi
dlls=${FISCAL_WINE_I386_DLLS:-$build/wine-i386}
tools/fetch-wine-i386-dlls.sh "$dlls"
export FISCAL_WINE_I386_DLLS=$dlls FISCAL_WOW64_PREFIX=$work/prefix
# The installed programs as a till has them: the real lock folder, the virtual printer's own state in the prefix.
unset FISCAL_PRINTER_TURN_FOLDER THERMAL_SIM_STATE THERMAL_SIM_SCRIPT THERMAL_SIM_JOURNAL THERMAL_SIM_PAPER \
  THERMAL_SIM_CLOCK FISCAL_LANGUAGE WINEPATH
export WINEDLLOVERRIDES="mscoree,mshtml,explorer.exe=;schtasks.exe=n"
wine() { tools/wow64-run.sh "$@" 2>/dev/null | tr -d '\r'; }
drive=$FISCAL_WOW64_PREFIX/drive_c
[ "$(wine 'C:\windows\syswow64\cmd.exe' /c echo made)" = made ] || fail "the Wine prefix $FISCAL_WOW64_PREFIX runs no 32-bit program"
cat >"$work/schtasks-recorder.c" <<'EOF'
/* Stands in for schtasks.exe in the trial's Wine prefix: keeps its command line in C:\schtasks-calls.txt. */
#include <stdio.h>
#include <windows.h>
int main(void) {
  FILE* calls = fopen("C:\\schtasks-calls.txt", "a");
  if (calls == NULL) return 1;
  fprintf(calls, "%s\n", GetCommandLineA());
  return fclose(calls) == 0 ? 0 : 1;
}
EOF
i686-w64-mingw32-gcc -O2 -o "$work/schtasks-recorder.exe" "$work/schtasks-recorder.c"
cp "$work/schtasks-recorder.exe" "$drive/windows/syswow64/schtasks.exe"
touch "$drive/schtasks-calls.txt"
# What the installer asked of schtasks.exe since the last look, without the program's own name.
new_calls() {
  local seen
  seen=$(cat "$work/calls-seen" 2>/dev/null || echo 0)
  tail -n +$((seen + 1)) "$drive/schtasks-calls.txt" | tr -d '\r' | sed 's/^"\{0,1\}[^ ]*schtasks\.exe"\{0,1\} *//'
  wc -l <"$drive/schtasks-calls.txt" >"$work/calls-seen"
}
# The products installed: code, name and version.
products() {
  wine 'C:\windows\syswow64\reg.exe' query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s |
    awk 'function show() { if (key != "") print key, name, shown }
         /^HKEY/ { show(); key = $0; sub(/.*\\/, "", key); name = shown = "" }
         $1 == "DisplayName" { name = $3 } $1 == "DisplayVersion" { shown = $3 } END { show() }' |
    grep ' fiscal-driver ' || true
}
msiexec() {
  local code=0
  tools/wow64-run.sh 'C:\windows\syswow64\msiexec.exe' "$@" >"$work/msiexec.out" 2>&1 || code=$?
  echo $code
}
older=${version%.*}.$((${version##*.} - 1))
[ "${version##*.}" -gt 0 ] || older=$(awk -F. '{ print $1 "." $2 "." ($3 - 1) "." $4 }' <<<"$version")
cmake -DBUILD_DIR="$build" -DVERSION="$older" -DOUTPUT="$work/fiscal-driver-$older-windows-i686.msi" \
  -DWIXL="$(command -v wixl)" -DMSIBUILD="$(command -v msibuild)" -P packaging/msi.cmake >/dev/null
cp "$msi" "$drive/new.msi"
cp "$work/fiscal-driver-$older-windows-i686.msi" "$drive/old.msi"
say "Wine: prefix $FISCAL_WOW64_PREFIX, an older MSI $older built by packaging/msi.cmake"

code=$(msiexec /i 'C:\new.msi' /qn ADDLOCAL=Driver,MonitoringTask MONITOR_DIRECTORY='C:\till\kasa1')
# Wine ends with the low 8 bits of a program's exit code: msiexec's 1603 (the install failed) is 67.
[ "$code" = $((1603 & 255)) ] && [ -z "$(products)" ] && [ ! -e "$drive/Program Files (x86)/fiscal-driver" ] ||
  fail "a task without its till was not refused (exit $code, products: $(products))"
[ -z "$(new_calls)" ] || fail "schtasks.exe was asked to make a task without its till"
say "msiexec /i new.msi /qn ADDLOCAL=Driver,MonitoringTask without MONITOR_TILL: refused (exit 1603, 67 through Wine), nothing installed"

# A till's working directory, with the run log switched on.
till=$drive/till/kasa1
mkdir -p "$till/PARAGONY" "$drive/textfile"
cp "$root/doc/examples/PARAGON.INI" "$till/"

code=$(msiexec /i 'C:\old.msi' /qn VIRTUAL_PRINTER=1 MONITOR_TASK=1 MONITOR_TILL=K2 \
  'MONITOR_DIRECTORY=C:\till\kasa1' 'MONITOR_TEXTFILE_FOLDER=C:\textfile')
[ "$code" = 0 ] || fail "msiexec /i old.msi: exit $code: $(cat "$work/msiexec.out")"
old_folder="$drive/Program Files (x86)/fiscal-driver"
for file in fiscal-driver.exe fiscal-printer.exe fiscal-job-check.exe fiscal-printer-textfile.cmd \
  virtual-printer/ThermalServiceLibrary.dll virtual-printer/virtual-printer.exe doc/examples/PARAGON.INI; do
  [ -f "$old_folder/$file" ] || fail "msiexec /i old.msi: no $file in Program Files (x86)\\fiscal-driver"
done
[ ! -e "$old_folder/ThermalServiceLibrary.dll" ] || fail "a printer library beside the driver"
[ -d "$drive/ProgramData/fiscal-driver/locks" ] || fail "no %ProgramData%\\fiscal-driver\\locks"
expected_task='/Create /F /TN "fiscal-printer textfile" /SC MINUTE /MO 1 /RU SYSTEM /TR "\"C:\Program Files (x86)\fiscal-driver\fiscal-printer-textfile.cmd\" 1 \"K2\" \"C:\till\kasa1\" \"C:\textfile\" "'
calls=$(new_calls)
[ "$calls" = "$expected_task" ] || fail "msiexec /i old.msi asked schtasks.exe: '$calls', not '$expected_task'"
products=$(products)
[ "$(wc -l <<<"$products")" -eq 1 ] && [[ $products == *" fiscal-driver $older" ]] || fail "installed: $products"
say "msiexec /i old.msi /qn VIRTUAL_PRINTER=1 MONITOR_TASK=1 MONITOR_TILL=K2 MONITOR_DIRECTORY=C:\\till\\kasa1 MONITOR_TEXTFILE_FOLDER=C:\\textfile: exit 0; the programs and documents in C:\\Program Files (x86)\\fiscal-driver, the virtual printer in its virtual-printer folder, the lock folder; schtasks.exe $calls; installed: $products"

code=$(msiexec /i 'C:\new.msi' /qn 'INSTALLDIR=C:\Kasa\')
[ "$code" = 0 ] || fail "msiexec /i new.msi over old.msi: exit $code: $(cat "$work/msiexec.out")"
products=$(products)
[ "$(wc -l <<<"$products")" -eq 1 ] && [[ $products == *" fiscal-driver $version" ]] ||
  fail "after the upgrade, installed: $products"
[ ! -e "$old_folder" ] || fail "the upgrade left $old_folder: $(find "$old_folder")"
kasa=$drive/Kasa
for file in fiscal-driver.exe fiscal-printer.exe fiscal-job-check.exe fiscal-printer-textfile.cmd \
  virtual-printer/ThermalServiceLibrary.dll virtual-printer/virtual-printer.exe; do
  [ -f "$kasa/$file" ] || fail "the upgrade put no $file in C:\\Kasa (its features were not migrated?)"
done
expected_task=${expected_task//'C:\Program Files (x86)\fiscal-driver\'/'C:\Kasa\'}
calls=$(new_calls)
[ "$calls" = $'/Delete /F /TN "fiscal-printer textfile"\n'"$expected_task" ] ||
  fail "the upgrade asked schtasks.exe: '$calls', not to delete the old task and make '$expected_task'"
say "msiexec /i new.msi /qn INSTALLDIR=C:\\Kasa\\ over it: exit 0; one product: $products; the old folder gone, the features kept, in C:\\Kasa; schtasks.exe /Delete (the old version's), then $(tail -1 <<<"$calls") (the settings remembered)"

# The installed programs run from their folder; the driver never finds the virtual printer by itself.
said=$(wine 'C:\Kasa\fiscal-job-check.exe' --version)
[[ $said == *"$version"* ]] || fail "C:\\Kasa\\fiscal-job-check.exe --version said: $said"
said=$(WINEPATH='C:\Kasa\virtual-printer' wine 'C:\Kasa\fiscal-printer.exe' --version)
[[ $said == *"$version"* ]] || fail "C:\\Kasa\\fiscal-printer.exe --version said: $said"
say "C:\\Kasa\\fiscal-printer.exe --version: $said"
code=0
(cd "$till" && "$source_dir/tools/wow64-run.sh" 'C:\Kasa\fiscal-driver.exe' 1 >/dev/null 2>&1) || code=$?
[ $code -ne 0 ] && [ ! -e "$till/STATUS.INI" ] || fail "the driver printed without the virtual printer on its PATH (exit $code)"
(cd "$till" && WINEPATH='C:\Kasa\virtual-printer' "$source_dir/tools/wow64-run.sh" 'C:\Kasa\fiscal-driver.exe' 1 \
  >/dev/null 2>&1) || fail "the driver failed"
status=$(tr -d '\r' <"$till/STATUS.INI")
grep -qx 'ERROR=0' <<<"$status" && grep -qx 'STATE=PRINTED' <<<"$status" || fail "the sample was not printed: $status"
[ -n "$(find "$till/PARAGONY" -name '*.log')" ] || fail "no run log in PARAGONY"
say "the sample job file in C:\\till\\kasa1: the driver alone does not start (exit $code); with C:\\Kasa\\virtual-printer on its PATH, STATUS.INI says $(grep -x -e 'ERROR=0' -e 'STATE=PRINTED' <<<"$status" | tr '\n' ' ')and PARAGONY holds its run log"

# The task's command as schtasks.exe was given it, run as Task Scheduler would, while the printer has no paper.
task=$(sed -e 's/.* \/TR "//' -e 's/"$//' -e 's/\\"/"/g' <<<"$expected_task")
# A batch file started by another without call ends it with its own exit code, as Task Scheduler's process would.
printf '@%s\r\n' "$task" >"$drive/task.cmd"
WINEPATH='C:\Kasa\virtual-printer' wine 'C:\Kasa\virtual-printer\virtual-printer.exe' paper off >/dev/null
code=0
WINEPATH='C:\Kasa\virtual-printer' tools/wow64-run.sh 'C:\windows\syswow64\cmd.exe' /c 'C:\task.cmd' >/dev/null 2>&1 || code=$?
prom=$drive/textfile/fiscal-printer-K2.prom
[ $code -eq 0 ] && grep -qx 'fiscal_printer_paper{port="COM1",till="K2"} 0' "$prom" &&
  grep -qx 'fiscal_printer_receipt_state{port="COM1",till="K2",state="PRINTED"} 1' "$prom" ||
  fail "the task's command: exit $code, $(cat "$prom" 2>/dev/null || echo 'no textfile')"
WINEPATH='C:\Kasa\virtual-printer' wine 'C:\Kasa\virtual-printer\virtual-printer.exe' paper on >/dev/null
say "the task's command $task, with no paper in the printer (fiscal-printer exits 1): exit 0, C:\\textfile\\fiscal-printer-K2.prom written with the last receipt of C:\\till\\kasa1 (PRINTED)"
# Folders given with a trailing backslash, which the command drops; a textfile folder that is not there.
run_task() {
  printf '@"C:\\Kasa\\fiscal-printer-textfile.cmd" %s\r\n' "$1" >"$drive/task-by-hand.cmd"
  local code=0
  WINEPATH='C:\Kasa\virtual-printer' tools/wow64-run.sh 'C:\windows\syswow64\cmd.exe' /c 'C:\task-by-hand.cmd' \
    >/dev/null 2>&1 || code=$?
  echo $code
}
rm -f "$prom"
code=$(run_task '1 K2 "C:\till\kasa1\" "C:\textfile\"')
[ "$code" = 0 ] && grep -qx 'fiscal_printer_receipt_state{port="COM1",till="K2",state="PRINTED"} 1' "$prom" ||
  fail "the task's command with folders ending in a backslash: exit $code, $(cat "$prom" 2>/dev/null || echo 'no textfile')"
code=$(run_task '1 K2 C:\till\kasa1 C:\nowhere')
[ "$code" = 3 ] || fail "the task's command with no textfile folder: exit $code, not 3"
say "the task's command with folders ending in \\: exit 0, the file written; into a textfile folder that is not there: exit 3, a failure for Task Scheduler"

# The vendor's DLL goes beside the programs, where they find it: the virtual printer's stands in for it.
cp "$kasa/virtual-printer/ThermalServiceLibrary.dll" "$kasa/ThermalServiceLibrary.dll"
said=$(wine 'C:\Kasa\fiscal-printer.exe' --version)
[[ $said == *"$version"* ]] || fail "fiscal-printer.exe did not find a ThermalServiceLibrary.dll beside it: $said"
say "a ThermalServiceLibrary.dll put beside the programs in C:\Kasa: fiscal-printer.exe finds it without PATH"

# The removal.
locks=$(cd "$drive/ProgramData/fiscal-driver/locks" && find . -type f | sort)
[ -n "$locks" ] || fail "the runs left no lock file in %ProgramData%\\fiscal-driver\\locks"
before=$(cd "$till" && find . -printf '%y %p %s\n' | sort && find . -type f -exec md5sum {} + | sort -k2)
code=$(msiexec /x 'C:\new.msi' /qn)
[ "$code" = 0 ] || fail "msiexec /x new.msi: exit $code: $(cat "$work/msiexec.out")"
after=$(cd "$till" && find . -printf '%y %p %s\n' | sort && find . -type f -exec md5sum {} + | sort -k2)
[ "$before" = "$after" ] || fail "the removal changed the working directory:
$(diff <(echo "$before") <(echo "$after") || true)"
[ "$(cd "$kasa" && find . | sort | tr '\n' ' ')" = ". ./ThermalServiceLibrary.dll " ] ||
  fail "the removal left in C:\\Kasa more or less than the vendor's DLL: $(find "$kasa")"
[ -z "$(products)" ] || fail "still installed: $(products)"
[ "$(new_calls)" = '/Delete /F /TN "fiscal-printer textfile"' ] || fail "the task was not deleted"
[ "$(cd "$drive/ProgramData/fiscal-driver/locks" && find . -type f | sort)" = "$locks" ] || fail "the lock files were touched"
if wine 'C:\windows\syswow64\reg.exe' query 'HKLM\Software\fiscal-driver\Monitoring' | grep -q Till; then
  fail "the task's settings stayed in the registry"
fi
say "msiexec /x new.msi /qn: exit 0; of C:\\Kasa only the vendor's DLL left, nothing installed, the task deleted, its settings gone; C:\\till\\kasa1 untouched ($(cd "$till" && find . -type f | sed 's|^\./||' | sort | tr '\n' ' ')); the lock folder kept with its files ($(tr '\n' ' ' <<<"$locks"))"

# Rehearsing with the virtual printer beside the programs, as VIRTUALPRINTERDIR can have it.
rm -rf "$kasa"
programs='C:\Program Files (x86)\fiscal-driver\'
code=$(msiexec /i 'C:\new.msi' /qn VIRTUAL_PRINTER=1 "VIRTUALPRINTERDIR=$programs")
[ "$code" = 0 ] || fail "msiexec /i new.msi VIRTUALPRINTERDIR=...: exit $code: $(cat "$work/msiexec.out")"
[ -f "$drive/Program Files (x86)/fiscal-driver/ThermalServiceLibrary.dll" ] || fail "VIRTUALPRINTERDIR was not obeyed"
rehearsal=$drive/till/rehearsal
mkdir -p "$rehearsal"
cp "$root/doc/examples/PARAGON.INI" "$rehearsal/"
(cd "$rehearsal" && "$source_dir/tools/wow64-run.sh" "${programs}fiscal-driver.exe" 1 >/dev/null 2>&1) ||
  fail "the driver failed beside the virtual printer"
grep -q '^STATE=PRINTED' "$rehearsal/STATUS.INI" || fail "not printed beside the virtual printer: $(cat "$rehearsal/STATUS.INI")"
code=$(msiexec /x 'C:\new.msi' /qn)
[ "$code" = 0 ] && [ ! -e "$drive/Program Files (x86)/fiscal-driver" ] || fail "msiexec /x new.msi: exit $code, $(find "$drive/Program Files (x86)/fiscal-driver")"
say "msiexec /i new.msi /qn VIRTUAL_PRINTER=1 VIRTUALPRINTERDIR=$programs: the virtual printer beside the driver, which prints the sample without PATH; removed"

rm -f "$drive/ProgramData/fiscal-driver/locks"/*
code=$(msiexec /i 'C:\new.msi' /qn)
[ "$code" = 0 ] || fail "msiexec /i new.msi: exit $code"
[ -f "$drive/Program Files (x86)/fiscal-driver/doc/examples/PARAGON.INI" ] || fail "no documents by default"
[ ! -e "$drive/Program Files (x86)/fiscal-driver/virtual-printer" ] || fail "the virtual printer was installed by default"
[ -z "$(new_calls)" ] || fail "schtasks.exe was asked without the task"
# An installed product takes a feature and drops it again.
code=$(msiexec /i 'C:\new.msi' /qn ADDLOCAL=VirtualPrinter)
[ "$code" = 0 ] && [ -f "$drive/Program Files (x86)/fiscal-driver/virtual-printer/ThermalServiceLibrary.dll" ] ||
  fail "ADDLOCAL=VirtualPrinter on the installed product: exit $code"
code=$(msiexec /i 'C:\new.msi' /qn REMOVE=VirtualPrinter)
[ "$code" = 0 ] && [ ! -e "$drive/Program Files (x86)/fiscal-driver/virtual-printer" ] &&
  [ -f "$drive/Program Files (x86)/fiscal-driver/fiscal-driver.exe" ] || fail "REMOVE=VirtualPrinter: exit $code"
code=$(msiexec /x 'C:\new.msi' /qn)
[ "$code" = 0 ] || fail "msiexec /x new.msi: exit $code"
[ -z "$(new_calls)" ] || fail "schtasks.exe was asked to delete a task never made"
[ ! -e "$drive/ProgramData/fiscal-driver" ] && [ ! -e "$drive/Program Files (x86)/fiscal-driver" ] ||
  fail "an empty lock folder or the install folder stayed"
say "msiexec /i new.msi /qn: the programs and documents, no virtual printer, no task (schtasks.exe never asked); then ADDLOCAL=VirtualPrinter and REMOVE=VirtualPrinter on it; msiexec /x new.msi /qn with no lock file left: %ProgramData%\\fiscal-driver gone too"
echo "$msi: as promised"

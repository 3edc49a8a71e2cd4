# Builds the Windows installer, for the target msi of the Windows build (and for tools/check-msi.sh, which builds an
# older version the same way to upgrade from):
#   cmake -DBUILD_DIR=... -DVERSION=2.1.1.4 -DOUTPUT=....msi -DWIXL=... -DMSIBUILD=... -P packaging/msi.cmake
# It installs the build with the zip's layout, stripped, into BUILD_DIR/msi/stage-VERSION; writes the fragment of the
# documents that the install put in doc\, each a component of its own with a GUID made from its path, so that the
# documents are those of the zip and keep their GUIDs; runs wixl on packaging/fiscal-driver.wxs and that fragment in
# the staged tree; and adds with msibuild what wixl cannot write (doc/windows.md, "Installing from the MSI"):
# - the optional features' properties (table Condition);
# - the lock folders' access list, table MsiLockPermissionsEx, which Windows Installer 5.0 applies to each folder
#   that CreateFolder makes: the list the programs give the folders they make themselves;
# - the upgrade's range up to this version included, since Windows Installer compares three fields of a version;
# - UndoMonitoringTask a rollback action (type 3442: 50 and 0x40 ignore its exit code, 0x100 rollback, 0x400 in the
#   script, 0x800 as SYSTEM), which wixl 0.101 makes an immediate one;
# - RefuseMonitoringTask, an action of type 19 that ends an install of the scheduled task without its till or
#   working directory, with a message.
cmake_minimum_required(VERSION 3.25)
foreach(variable BUILD_DIR VERSION OUTPUT WIXL MSIBUILD)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "msi.cmake: -D${variable}=... missing")
  endif()
endforeach()
get_filename_component(SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(WXS ${SOURCE_DIR}/packaging/fiscal-driver.wxs)

# The access list of %ProgramData%\fiscal-driver and of its locks folder, as the programs give them (SDDL): SYSTEM and
# Administrators full control; Authenticated Users and Users list the folder, pass through it, read its attributes and
# permissions and add files and folders (0x1200af), and read each file in it (FR, for files only); CREATOR OWNER full
# control of the files it made; nothing inherited from ProgramData (P).
set(LOCK_FOLDER_SDDL
    "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;;0x1200af;;;AU)(A;;0x1200af;;;BU)(A;OIIO;FR;;;AU)(A;OIIO;FR;;;BU)(A;OIIO;FA;;;CO)")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "msi.cmake: ${command} failed (${code}):\n${out}${err}")
  endif()
endfunction()

set(work ${BUILD_DIR}/msi)
set(stage ${work}/stage-${VERSION})
file(REMOVE_RECURSE ${stage})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${stage} --strip)

# The documents' fragment: folder by folder under DOCDIR, and the component group Documents.
file(GLOB_RECURSE documents RELATIVE ${stage} LIST_DIRECTORIES false ${stage}/doc/*)
list(SORT documents)
if(NOT documents)
  message(FATAL_ERROR "msi.cmake: the install put no documents in ${stage}/doc")
endif()
function(identifier path out)
  string(REGEX REPLACE "[^A-Za-z0-9_.]" "_" id "${path}")
  set(${out} ${id} PARENT_SCOPE)
endfunction()
set(tree "")
set(refs "")
set(open_folder "doc")
foreach(document IN LISTS documents)
  get_filename_component(folder ${document} DIRECTORY)
  get_filename_component(name ${document} NAME)
  if(NOT folder STREQUAL open_folder)
    if(NOT open_folder STREQUAL "doc")
      string(APPEND tree "      </Directory>\n")
    endif()
    if(NOT folder STREQUAL "doc")
      string(REGEX REPLACE "^doc/" "" subfolder ${folder})
      if(subfolder MATCHES "/")
        message(FATAL_ERROR "msi.cmake: ${folder}: the fragment holds one level of folders under doc only")
      endif()
      identifier(${folder} folder_id)
      string(APPEND tree "      <Directory Id=\"DOCDIR_${folder_id}\" Name=\"${subfolder}\">\n")
    endif()
    set(open_folder ${folder})
  endif()
  identifier(${document} id)
  string(UUID guid NAMESPACE DEB8C198-08A7-411D-AEF4-5828A5C4EE96 NAME ${document} TYPE SHA1 UPPER)
  string(APPEND tree "        <Component Id=\"${id}\" Guid=\"${guid}\">\n"
                     "          <File Id=\"${id}\" Name=\"${name}\" Source=\"${document}\" KeyPath=\"yes\"/>\n"
                     "        </Component>\n")
  string(APPEND refs "      <ComponentRef Id=\"${id}\"/>\n")
endforeach()
if(NOT open_folder STREQUAL "doc")
  string(APPEND tree "      </Directory>\n")
endif()
file(WRITE ${work}/documents-${VERSION}.wxs
"<?xml version=\"1.0\" encoding=\"utf-8\"?>
<!-- The documents as the zip has them (made by packaging/msi.cmake from the staged install). -->
<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">
  <Fragment>
    <DirectoryRef Id=\"DOCDIR\">
${tree}    </DirectoryRef>
    <ComponentGroup Id=\"Documents\">
${refs}    </ComponentGroup>
  </Fragment>
</Wix>
")

file(REMOVE ${OUTPUT})
execute_process(COMMAND ${WIXL} -a x86 -D Version=${VERSION} -o ${OUTPUT} ${WXS} ${work}/documents-${VERSION}.wxs
                WORKING_DIRECTORY ${stage} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
# wixl reports what it does not know as warnings and goes on: none is allowed.
if(NOT code EQUAL 0 OR err MATCHES "WARNING|CRITICAL" OR NOT EXISTS ${OUTPUT})
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "msi.cmake: wixl failed (${code}):\n${out}${err}")
endif()

file(READ ${WXS} wxs)
if(NOT wxs MATCHES "UpgradeCode=\"([0-9A-F-]+)\"")
  message(FATAL_ERROR "msi.cmake: no UpgradeCode in ${WXS}")
endif()
set(upgrade_code "{${CMAKE_MATCH_1}}")
string(ASCII 9 tab)
file(WRITE ${work}/MsiLockPermissionsEx.idt
"MsiLockPermissionsEx${tab}LockObject${tab}Table${tab}SDDLText${tab}Condition
s72${tab}s72${tab}s32${tab}s0${tab}S255
MsiLockPermissionsEx${tab}MsiLockPermissionsEx
LockParentFolder${tab}LOCKPARENTDIR${tab}CreateFolder${tab}${LOCK_FOLDER_SDDL}${tab}
LockFolder${tab}LOCKDIR${tab}CreateFolder${tab}${LOCK_FOLDER_SDDL}${tab}
")
# The optional features asked for by a property too (VIRTUAL_PRINTER=1, MONITOR_TASK=1), which, unlike ADDLOCAL,
# leaves the other features as they are by default.
file(WRITE ${work}/Condition.idt
"Feature_${tab}Level${tab}Condition
s38${tab}i2${tab}S255
Condition${tab}Feature_${tab}Level
VirtualPrinter${tab}1${tab}VIRTUAL_PRINTER=1
MonitoringTask${tab}1${tab}MONITOR_TASK=1
")
set(refusal "The scheduled task (feature MonitoringTask) needs MONITOR_TILL and MONITOR_DIRECTORY")
run(${MSIBUILD} ${OUTPUT} -i ${work}/MsiLockPermissionsEx.idt -i ${work}/Condition.idt
  -q "UPDATE `CustomAction` SET `Type` = 3442 WHERE `Action` = 'UndoMonitoringTask'"
  -q "DELETE FROM `Upgrade` WHERE `ActionProperty` = 'WIX_UPGRADE_DETECTED'"
  -q "INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMax`, `Attributes`, `ActionProperty`) VALUES ('${upgrade_code}', '${VERSION}', 513, 'WIX_UPGRADE_DETECTED')"
  -q "INSERT INTO `CustomAction` (`Action`, `Type`, `Target`) VALUES ('RefuseMonitoringTask', 19, '${refusal}')"
  -q "INSERT INTO `InstallExecuteSequence` (`Action`, `Condition`, `Sequence`) VALUES ('RefuseMonitoringTask', '&MonitoringTask=3 AND NOT (MONITOR_TILL AND MONITOR_DIRECTORY)', 1300)")
message(STATUS "msi.cmake: ${OUTPUT}")

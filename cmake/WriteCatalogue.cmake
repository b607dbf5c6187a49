# Writes the catalogue of a folder of the installation medium, CATALOGUE.SHA256, which an
# install checks every file it places against (tools/drvhost/MediumCatalogue.h):
#
#   cmake -DFOLDER=<folder> [-DFILES=<name>,<name>...] -P WriteCatalogue.cmake
#
# FOLDER is absolute, or relative to the current directory.
# FILES names the files the build made there; without it every entry of the folder but its
# folders is listed, the catalogue aside (a link to a file as that file; an entry that is no
# file, such as a dangling link, stops the script). The format, one line each, "\n" ending
# every line:
#
#   # Z410 medium catalogue 1
#   <SHA-256 of the file, 64 lower-case hex digits>  <file name>      (by name, in byte order)
#   # end <SHA-256 of every byte of the catalogue before this line>
#
# A name is 1 to 255 printable ASCII characters other than a space, "/", "\" and ",". The
# file lines are those of the common digest tools, so `sha256sum -c CATALOGUE.SHA256` in the
# folder checks it by hand too. The catalogue is written beside under another name and
# renamed over the old one, so a build cut short leaves the old catalogue or the new one.
cmake_minimum_required(VERSION 3.25)

set(catalogue_name CATALOGUE.SHA256)
# A relative folder is taken as the shell means it: from the current directory, which is
# where a script run with -P works (CMAKE_CURRENT_BINARY_DIR). The folder's own path is kept
# as written below that, so that ".." after a link goes where the system takes it.
if(DEFINED FOLDER AND NOT FOLDER STREQUAL "" AND NOT IS_ABSOLUTE "${FOLDER}")
  set(FOLDER "${CMAKE_CURRENT_BINARY_DIR}/${FOLDER}")
endif()
if(NOT DEFINED FOLDER OR NOT IS_DIRECTORY "${FOLDER}")
  message(FATAL_ERROR "WriteCatalogue.cmake: FOLDER names no folder: '${FOLDER}'")
endif()

if(DEFINED FILES)
  string(REPLACE "," ";" names "${FILES}")
else()
  file(GLOB entries LIST_DIRECTORIES true RELATIVE "${FOLDER}" "${FOLDER}/*")
  set(names "")
  foreach(entry ${entries})
    if(NOT IS_DIRECTORY "${FOLDER}/${entry}" AND NOT entry MATCHES "^${catalogue_name}")
      list(APPEND names "${entry}")
    endif()
  endforeach()
endif()
list(SORT names)

set(content "# Z410 medium catalogue 1\n")
foreach(name ${names})
  string(LENGTH "${name}" length)
  if(NOT name MATCHES "^[!-~]+$" OR name MATCHES "[/\\\\,]" OR length GREATER 255)
    message(FATAL_ERROR "WriteCatalogue.cmake: ${FOLDER}/${name}: a catalogued name is 1 to 255 printable "
                        "ASCII characters other than a space, '/', '\\' and ','")
  endif()
  if(IS_DIRECTORY "${FOLDER}/${name}" OR NOT EXISTS "${FOLDER}/${name}")
    message(FATAL_ERROR "WriteCatalogue.cmake: ${FOLDER}/${name} is no file to catalogue")
  endif()
  file(SHA256 "${FOLDER}/${name}" digest)
  string(APPEND content "${digest}  ${name}\n")
endforeach()
string(SHA256 whole "${content}")
string(APPEND content "# end ${whole}\n")

set(written "${FOLDER}/${catalogue_name}.new")
file(WRITE "${written}" "${content}")
file(RENAME "${written}" "${FOLDER}/${catalogue_name}")

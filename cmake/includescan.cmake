# cmake -DCHECK=<file> -DSTAMP=<file> -P includescan.cmake
# Reads the project includes (quoted includes that name a file of the
# project) of every source of one target and fails when one of them names a
# file of a target that the target neither is nor links, directly or
# through what it links; touches STAMP when none does. CHECK, written by
# cmake/includedeps.cmake, sets CHECK_TARGET, CHECK_ROOT (the project),
# CHECK_SOURCES (the target's sources), CHECK_ALLOWED (the target and the
# project targets of its link closure), CHECK_DIRS (the project folders a
# quoted include is looked up in after the including file's own) and
# CHECK_OWNERS (a file that sets "OWNER:<file>" to the targets a project
# file belongs to).
cmake_minimum_required(VERSION 3.20)
include(${CHECK})
include(${CHECK_OWNERS})
set(failures)
foreach(file ${CHECK_SOURCES})
  if(NOT EXISTS ${file})
    continue()
  endif()
  get_filename_component(here ${file} DIRECTORY)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    if(NOT line MATCHES "include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(name ${CMAKE_MATCH_1})
    set(header)
    foreach(dir ${here} ${CHECK_DIRS})
      if(EXISTS ${dir}/${name} AND NOT IS_DIRECTORY ${dir}/${name})
        get_filename_component(header ${dir}/${name} ABSOLUTE)
        break()
      endif()
    endforeach()
    # Generated files (ui_*.h, moc output) and system headers are no file
    # of the project.
    if(NOT header)
      continue()
    endif()
    file(RELATIVE_PATH source ${CHECK_ROOT} ${file})
    file(RELATIVE_PATH included ${CHECK_ROOT} ${header})
    set(key "OWNER:${header}")
    if(NOT DEFINED "${key}")
      list(APPEND failures "${source} (of ${CHECK_TARGET}) includes ${included}, which belongs to no target")
      continue()
    endif()
    set(owners "${${key}}")
    set(found FALSE)
    foreach(owner ${owners})
      if(owner IN_LIST CHECK_ALLOWED)
        set(found TRUE)
        break()
      endif()
    endforeach()
    if(NOT found)
      list(JOIN owners " or " needed)
      list(APPEND failures
        "${source} (of ${CHECK_TARGET}) includes ${included} (of ${needed}), but ${CHECK_TARGET} does not depend on ${needed}: add it to the DEPS of ${CHECK_TARGET} or drop the include")
    endif()
  endforeach()
endforeach()
if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "Include check of ${CHECK_TARGET}: a source includes a header outside the target's dependencies:\n  ${text}")
endif()
file(TOUCH ${STAMP})

include(${CMAKE_CURRENT_LIST_DIR}/widgetfree.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/includedeps.cmake)

# Makes the target's moc/uic step run again whenever its list of sources
# changes (a file added or removed and picked up by a glob), so a new
# Q_OBJECT header is always compiled by moc in an existing build folder.
function(zomrel_autogen_on_source_change target)
  get_target_property(srcs ${target} SOURCES)
  string(JOIN "\n" listing ${srcs})
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  set(old "")
  if(EXISTS ${stamp})
    file(READ ${stamp} old)
  endif()
  if(NOT old STREQUAL "${listing}\n")
    file(WRITE ${stamp} "${listing}\n")
    # Forget what moc saw last time, so the next build scans every header.
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp
                ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}_autogen.dir/ParseCache.txt)
  endif()
endfunction()

# zomrel_layer(NAME <target> [DEPS <targets...>] [PCH])
# One static library per layer, built from every source in the calling
# directory (and its sub-folders listed in SUBDIRS). A layer with no sources
# yet is an interface library so that others can already link to it.
function(zomrel_layer)
  cmake_parse_arguments(L "PCH" "NAME" "DEPS;SUBDIRS" ${ARGN})
  set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.ui
            ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  foreach(sub ${L_SUBDIRS})
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.ui
                      ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.h)
  endforeach()
  file(GLOB srcs CONFIGURE_DEPENDS ${globs})
  set(cpp ${srcs})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(cpp)
    add_library(${L_NAME} STATIC ${srcs})
    target_include_directories(${L_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${L_NAME} PUBLIC ${L_DEPS})
    zomrel_autogen_on_source_change(${L_NAME})
    if(L_PCH)
      target_precompile_headers(${L_NAME} PRIVATE <QtWidgets> <string> <vector> <memory>)
    endif()
  else()
    add_library(${L_NAME} INTERFACE)
    target_include_directories(${L_NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${L_NAME} INTERFACE ${L_DEPS})
  endif()
endfunction()

# With precompiled headers off, the headers a target would have precompiled
# are included at the top of each of its sources instead, so every source
# sees the same declarations either way (some rely on them).
function(zomrel_pch_as_includes dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(headers ${t} PRECOMPILE_HEADERS)
    if(headers)
      foreach(h ${headers})
        string(REGEX REPLACE "^<(.*)>$" "\\1" h "${h}")
        string(REGEX REPLACE "^\"(.*)\"$" "\\1" h "${h}")
        target_compile_options(${t} PRIVATE "SHELL:-include ${h}")
      endforeach()
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    zomrel_pch_as_includes(${sub})
  endforeach()
endfunction()

# zomrel_engine(NAME <target> [DEPS <targets...>])
# A business engine: one static library from the sources of the calling
# directory, linking no Qt Widgets and including none of its headers. Its
# precompiled header holds QtCore only, and the widget check holds it to that
# (cmake/widgetfree.cmake): what it links is checked at configuration, what
# it includes on every build.
function(zomrel_engine)
  cmake_parse_arguments(E "" "NAME" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${E_NAME} STATIC ${srcs})
  target_include_directories(${E_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${E_NAME} PUBLIC ${E_DEPS})
  zomrel_autogen_on_source_change(${E_NAME})
  target_precompile_headers(${E_NAME} PRIVATE <QtCore> <string> <vector> <memory>)
  zomrel_check_widget_free(${E_NAME})
endfunction()

# Helpers shared by every deliverable and test folder.
include(GenerateExportHeader)

# ombrix_hidden_by_default(<target>)
# A shared library or module exports only what its headers mark (the GenerateExportHeader macro
# or Q_DECL_EXPORT): fewer dynamic symbols, fewer relocations and look-ups when it loads.
function(ombrix_hidden_by_default target)
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden
                                             VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# ombrix_folder_library(<target> <folder name>)
# One of the suite's shared libraries from every source of the current folder: its headers are
# included as "<folder>/name.h" and mark their exports with "<folder>/<folder>_export.h".
# Delivered into the program folder as lib<target>.so.
function(ombrix_folder_library target folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} SHARED ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/exports)
  ombrix_hidden_by_default(${target})
  generate_export_header(${target} BASE_NAME ${target}
    EXPORT_FILE_NAME ${PROJECT_BINARY_DIR}/exports/${folder}/${folder}_export.h)
  ombrix_deliverable(${target} lib${target}.so)
endfunction()

# ombrix_version_record(<target> VERSION a.b.c.d COMMENTS "text")
# Embeds the version record that the version page and Setup read from the file itself.
function(ombrix_version_record target)
  cmake_parse_arguments(ARG "" "VERSION;COMMENTS" "" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_record.cpp)
  set(OMBRIX_RECORD_VERSION "${ARG_VERSION}")
  set(OMBRIX_RECORD_COMMENTS "${ARG_COMMENTS}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version_record.cpp.in ${out} @ONLY)
  target_sources(${target} PRIVATE ${out})
endfunction()

# Every file of the program folder is listed in the global property OMBRIX_PROGRAM_FOLDER_FILES,
# one "<source>|<name in the program folder>" entry each (a built one names its source as
# $<TARGET_FILE:...>). At the end of the configure run the list is written to
# <build>/program-folder-files.txt, one "source → name" a line, for Setup's copy table and
# scripts/run.sh.
function(ombrix_program_folder_entry source name)
  set_property(GLOBAL APPEND PROPERTY OMBRIX_PROGRAM_FOLDER_FILES "${source}|${name}")
endfunction()

# ombrix_deliverable(<target> <file name>)
# Copies a built program or plug-in into the program folder under its documented name.
function(ombrix_deliverable target file_name)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${OMBRIX_PROGRAM_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${target}> "${OMBRIX_PROGRAM_DIR}/${file_name}"
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY OMBRIX_DELIVERABLES "${target}")
  ombrix_program_folder_entry("$<TARGET_FILE:${target}>" "${file_name}")
endfunction()

# ombrix_program_files(<target> BASE <folder> FILES <path>...)
# Copies plain files (sounds, themes, pictures) from BASE into the program folder under the
# same relative paths, driven by the custom target <target>, which is built by default.
function(ombrix_program_files target)
  cmake_parse_arguments(ARG "" "BASE" "FILES" ${ARGN})
  set(outputs)
  foreach(file ${ARG_FILES})
    set(dst ${OMBRIX_PROGRAM_DIR}/${file})
    # A plain copy: one that left the output older than its source would run at every build.
    add_custom_command(OUTPUT ${dst}
      COMMAND ${CMAKE_COMMAND} -E copy ${ARG_BASE}/${file} ${dst}
      DEPENDS ${ARG_BASE}/${file} VERBATIM)
    list(APPEND outputs ${dst})
    ombrix_program_folder_entry("${ARG_BASE}/${file}" "${file}")
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()

function(ombrix_write_program_folder_list)
  get_property(entries GLOBAL PROPERTY OMBRIX_PROGRAM_FOLDER_FILES)
  set(content "")
  foreach(entry ${entries})
    string(REPLACE "|" " → " line "${entry}")
    string(APPEND content "${line}\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/program-folder-files.txt CONTENT "${content}")
endfunction()
# Deferred to the end of the top folder, so every folder has added its files by then.
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL ombrix_write_program_folder_list)

# ombrix_plugin(<module> FILE <file name> PROGIDS <ProgID>... VERSION a.b.c.d COMMENTS "text"
#               SOURCES <logic and windows>... ENTRY <entry file> [LIBS <libraries>...])
# A plug-in in its one shape: <module lower-case>_core, a static library of the logic and windows
# that the tests link, and the module <module>, the entry file alone over that core, holding
# the entry points the plug-in host looks for (its only exported symbols), the version record,
# and copied into the program folder as FILE. The entry file must name every ProgID it offers.
function(ombrix_plugin module)
  cmake_parse_arguments(ARG "" "FILE;VERSION;COMMENTS;ENTRY" "PROGIDS;SOURCES;LIBS" ${ARGN})
  string(TOLOWER "${module}_core" core)
  add_library(${core} STATIC ${ARG_SOURCES})
  target_include_directories(${core} PUBLIC ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${core} PUBLIC ombrix_common Qt6::Widgets ${ARG_LIBS})
  set_target_properties(${core} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

  add_library(${module} MODULE ${ARG_ENTRY})
  target_link_libraries(${module} PRIVATE ${core})
  set_target_properties(${module} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
                                             OMBRIX_PROGIDS "${ARG_PROGIDS}")
  ombrix_version_record(${module} VERSION ${ARG_VERSION} COMMENTS "${ARG_COMMENTS}")
  ombrix_deliverable(${module} "${ARG_FILE}")

  # A ProgID that Setup registers but the entry does not offer fails only on the user's machine.
  file(READ ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_ENTRY} entry_text)
  foreach(progid ${ARG_PROGIDS})
    string(FIND "${entry_text}" "\"${progid}\"" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${ARG_ENTRY} does not offer ${progid}")
    endif()
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_ENTRY})
endfunction()

# ombrix_add_gtest(<name> SOURCES ... LIBS ...)
# One GoogleTest program, registered with CTest case by case, run headless.
function(ombrix_add_gtest name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ombrix_test_support GTest::gtest GTest::gmock ${ARG_LIBS})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${ARG_TIMEOUT}
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen;OMBRIX_SOURCE_DIR=${PROJECT_SOURCE_DIR};OMBRIX_BINARY_DIR=${PROJECT_BINARY_DIR}"
               ${ARG_PROPERTIES})
endfunction()

# ombrix_test_plugin(<target> <file stem> <sources...>)
# A plug-in library for tests, named "<file stem>.dll" as the deliverables are.
function(ombrix_test_plugin target stem)
  add_library(${target} MODULE ${ARGN})
  target_link_libraries(${target} PRIVATE ombrix_platform Qt6::Widgets)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME "${stem}" SUFFIX ".dll")
endfunction()

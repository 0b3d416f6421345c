# Helpers shared by every deliverable and test folder.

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

# ombrix_deliverable(<target> <file name>)
# Copies a built program or plug-in into the program folder under its documented name.
function(ombrix_deliverable target file_name)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${OMBRIX_PROGRAM_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${target}> "${OMBRIX_PROGRAM_DIR}/${file_name}"
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY OMBRIX_DELIVERABLES "${target}")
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

# SPDX-FileCopyrightText: Vantorra developers
# SPDX-License-Identifier: GPL-3.0-or-later

# vtr_add_test(<unit> LIBS <targets...>): builds tests/tst_<unit>.cpp as one executable and
# registers it with CTest on the offscreen platform.
function(vtr_add_test unit)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  set(target tst_${unit})
  add_executable(${target} tests/tst_${unit}.cpp)
  target_link_libraries(${target} PRIVATE Qt6::Test ${ARG_LIBS})
  # Tests spell texts as plain literals.
  target_compile_options(${target} PRIVATE -UQT_NO_CAST_FROM_ASCII)
  add_test(NAME ${unit} COMMAND ${target})
  set_tests_properties(${unit} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()

# vtr_add_tests(LIBS <targets...>): one test per tests/tst_*.cpp of the calling folder.
function(vtr_add_tests)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/tst_*.cpp)
  foreach(test_source ${test_sources})
    get_filename_component(test_name ${test_source} NAME_WE)
    string(REGEX REPLACE "^tst_" "" unit ${test_name})
    vtr_add_test(${unit} LIBS ${ARG_LIBS})
  endforeach()
endfunction()

# vtr_widget_free(<target>): like vtrgl_base, the target never sees QtWidgets' include paths, and
# pretending the widgets module's global header was seen makes any widget include fail to build.
function(vtr_widget_free target)
  target_compile_definitions(${target} PRIVATE QTWIDGETSGLOBAL_H)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE Qt6::Core Qt6::Gui QCoro6::Core)
endfunction()

# vtr_add_library(<name> [RULES <folder>...]): a shared library of the system from the .cpp
# files of its folder, linking vtrgl and nothing else of the system, with its tests. The .cpp
# files of the RULES folders are its rules without widgets: like vtrgl_base they never see
# QtWidgets' include paths, so a widget include there fails to build.
function(vtr_add_library name)
  cmake_parse_arguments(ARG "" "" "RULES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS *.cpp */*.cpp)
  list(FILTER sources EXCLUDE REGEX "/tests/")
  set(rules "")
  foreach(folder ${ARG_RULES})
    file(GLOB folder_rules CONFIGURE_DEPENDS ${folder}/*.cpp)
    list(APPEND rules ${folder_rules})
  endforeach()
  if(rules)
    list(REMOVE_ITEM sources ${rules})
    string(TOUPPER ${name} upper_rules)
    add_library(${name}_rules OBJECT ${rules})
    set_target_properties(${name}_rules PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_compile_definitions(${name}_rules PRIVATE ${upper_rules}_BUILDING)
    vtr_widget_free(${name}_rules)
    list(APPEND sources $<TARGET_OBJECTS:${name}_rules>)
  endif()
  add_library(${name} SHARED ${sources})
  string(TOUPPER ${name} upper)
  target_compile_definitions(${name} PRIVATE ${upper}_BUILDING)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC vtrgl)
  vtr_add_tests(LIBS ${name} vtrgl_testsupport)
endfunction()

# vtr_add_translation_test(<deliverable>): lupdate finds every user-visible text of the folder,
# and none is handed to what shows it as a plain literal (cmake/TrCheck.cmake).
find_program(VTR_LUPDATE lupdate HINTS /usr/lib/qt6/bin /usr/lib/qt6/libexec)
function(vtr_add_translation_test deliverable)
  add_test(NAME translations_${deliverable}
           COMMAND ${CMAKE_COMMAND} -DLUPDATE=${VTR_LUPDATE}
                   -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/${deliverable}
                   -DTS_FILE=${PROJECT_BINARY_DIR}/${deliverable}.ts
                   -P ${PROJECT_SOURCE_DIR}/cmake/TrCheck.cmake)
endfunction()

# A throwaway PostgreSQL cluster (scripts/pgcluster) for the server-backed runs of the store's
# tests, when the server programs are installed: PATH first, then the newest installed version.
file(GLOB VTR_PG_BINDIRS /usr/lib/postgresql/*/bin)
list(SORT VTR_PG_BINDIRS COMPARE NATURAL ORDER DESCENDING)
find_program(VTR_PG_CTL pg_ctl PATHS ${VTR_PG_BINDIRS})
find_program(VTR_INITDB initdb PATHS ${VTR_PG_BINDIRS})
if(VTR_PG_CTL AND VTR_INITDB)
  set(VTR_PG_TEST_DIR ${CMAKE_BINARY_DIR}/pgtest)
  add_test(NAME pg_start COMMAND ${PROJECT_SOURCE_DIR}/scripts/pgcluster start ${VTR_PG_TEST_DIR})
  add_test(NAME pg_stop COMMAND ${PROJECT_SOURCE_DIR}/scripts/pgcluster stop ${VTR_PG_TEST_DIR})
  set_tests_properties(pg_start PROPERTIES FIXTURES_SETUP pg TIMEOUT 120)
  set_tests_properties(pg_stop PROPERTIES FIXTURES_CLEANUP pg TIMEOUT 120)
else()
  message(STATUS "PostgreSQL (pg_ctl, initdb) not found: no tests against a server")
endif()

# vtr_add_server_tests(<unit>...): runs each unit's test executable a second time as
# <unit>_server, its data folders on the throwaway cluster. Nothing without PostgreSQL.
function(vtr_add_server_tests)
  if(NOT VTR_PG_CTL OR NOT VTR_INITDB)
    return()
  endif()
  foreach(unit ${ARGN})
    if(NOT TARGET tst_${unit})
      continue()
    endif()
    add_test(NAME ${unit}_server COMMAND tst_${unit})
    set_tests_properties(${unit}_server PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VTR_TEST_SERVER_FILE=${VTR_PG_TEST_DIR}/pg.conninfo"
      FIXTURES_REQUIRED pg TIMEOUT 300)
  endforeach()
endfunction()

# vtr_add_restart_test(<unit> <function>): runs one test function of the unit as <unit>_restart,
# on a server of its own that it may restart, so that the server tests beside it keep theirs.
function(vtr_add_restart_test unit function)
  if(NOT VTR_PG_CTL OR NOT VTR_INITDB OR NOT TARGET tst_${unit})
    return()
  endif()
  add_test(NAME ${unit}_restart COMMAND tst_${unit} ${function})
  set_tests_properties(${unit}_restart PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VTR_PGCLUSTER=${PROJECT_SOURCE_DIR}/scripts/pgcluster;VTR_PG_CTL=${VTR_PG_CTL}"
    TIMEOUT 300)
endfunction()

# vtr_add_compile_case(<name> SOURCE <file> [CASE <case>] [LIBS ...] [EXPECT <regex>]): a test
# that builds compile_<name> from <file> with VTR_CASE_<CASE> defined (the name by default);
# with EXPECT the build must fail with a message matching it.
function(vtr_add_compile_case name)
  cmake_parse_arguments(arg "" "SOURCE;CASE;EXPECT" "LIBS" ${ARGN})
  if(NOT arg_CASE)
    set(arg_CASE ${name})
  endif()
  add_library(compile_${name} OBJECT EXCLUDE_FROM_ALL ${arg_SOURCE})
  if(arg_LIBS)
    target_link_libraries(compile_${name} PRIVATE ${arg_LIBS})
  endif()
  string(TOUPPER ${arg_CASE} upper)
  target_compile_definitions(compile_${name} PRIVATE VTR_CASE_${upper})
  add_test(NAME compile_${name}
           COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target compile_${name})
  set_tests_properties(compile_${name} PROPERTIES RESOURCE_LOCK build_tree TIMEOUT 300)
  if(arg_EXPECT)
    set_tests_properties(compile_${name} PROPERTIES PASS_REGULAR_EXPRESSION "${arg_EXPECT}")
  endif()
endfunction()

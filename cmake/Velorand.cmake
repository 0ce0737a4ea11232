# velorand_tests(LIBS <targets...> [DEPENDS <targets...>] [LABELS <labels...>] [STAND_INS]
#                [NAME <name> FILES <files...>] [EXCLUDE <files...>])
#
# The files tests/test_*.cpp of the calling folder, linked into one test
# program per test server: <prefix>_tests holds the files that need no server,
# <prefix>_tests_<server> those that need that server (<prefix> is the folder,
# e.g. app_shell). A new test file joins its program with no edit. Every test
# suite is registered with CTest and runs in a process of its own.
# The files of a program share one binary, and are compiled eight at a time
# into one object (the unity build of CMakeLists.txt): their suite names
# differ, and so do the names of their helpers, even in anonymous namespaces;
# a helper that several files need goes into a header of the folder.
# DEPENDS names targets that must be
# built before the tests run (libraries the tests load by name). STAND_INS: the
# tests load the service library and the SESAM-Vitale stand-ins by name and
# drive the reader tool, so all of them are built first (they may be defined
# later in the build: dependencies are resolved when the build is generated).
# What one file alone needs (a definition, an include folder) goes on that
# file: set_source_files_properties(tests/test_x.cpp PROPERTIES ...).
# Files that cannot share a binary with the others (they link what the rest
# loads by name) are left out with EXCLUDE and given to a second call with
# NAME and FILES: their programs are <prefix>_tests_<name>[_<server>].
#
# A test file that needs a test server names it in a comment line of its own,
#   // test-servers: mail
# (one server per file), and its tests then require the CTest fixture of that name: ctest starts
# scripts/testservers/<name>-start before them and <name>-stop after them, with
# the state folder <build>/testservers/<name> (its "env" file holds the ports).
# The programs see that folder's parent as velorand::testing::dossierServeursEssai().
function(velorand_tests)
  cmake_parse_arguments(VT "STAND_INS" "NAME" "LIBS;DEPENDS;LABELS;FILES;EXCLUDE" ${ARGN})
  if(VT_STAND_INS)
    list(APPEND VT_DEPENDS orvosv32 ssvw32 srtw32 stsw32 cpsw32 lcc lecteur-demo)
  endif()
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix "${rel}")
  if(VT_FILES)
    list(TRANSFORM VT_FILES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE sources)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_*.cpp)
  endif()
  if(VT_EXCLUDE)
    list(TRANSFORM VT_EXCLUDE PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    list(REMOVE_ITEM sources ${VT_EXCLUDE})
  endif()
  set(base ${prefix}_tests)
  if(VT_NAME)
    set(base ${prefix}_tests_${VT_NAME})
  endif()
  # The files by server; "-" stands for none (not a valid server name).
  set(groups)
  foreach(src ${sources})
    file(STRINGS ${src} servers REGEX "^// test-servers:")
    set(server "-")
    if(servers)
      # One name per file.
      string(REGEX REPLACE "^// test-servers:[ ]*([A-Za-z0-9_-]+).*" "\\1" server "${servers}")
    endif()
    list(APPEND groups "${server}")
    list(APPEND files_${server} ${src})
  endforeach()
  list(REMOVE_DUPLICATES groups)
  foreach(server ${groups})
    # Properties as set_tests_properties arguments, read back by ctest.
    set(props "TIMEOUT 600 ENVIRONMENT [=[QT_QPA_PLATFORM=offscreen]=]")
    if(server STREQUAL "-")
      set(target ${base})
    else()
      set(target ${base}_${server})
      velorand_test_server(${server})
      string(APPEND props " FIXTURES_REQUIRED [=[${server}]=]")
    endif()
    add_executable(${target} ${files_${server}})
    # Line tables only, as the whole build; and the test code itself lightly
    # optimised (the libraries it drives keep -O2): a quarter less compile
    # time, and the warnings that need data-flow analysis still run.
    target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O1>)
    target_link_libraries(${target} PRIVATE ${VT_LIBS} velorand_testing GTest::gtest_main)
    # The program's windows keep their conventions in every test (app/common/essai).
    if(prefix MATCHES "^app_" AND TARGET velorand_essai_conventions)
      target_link_libraries(${target} PRIVATE velorand_essai_conventions)
    endif()
    if(VT_DEPENDS)
      add_dependencies(${target} ${VT_DEPENDS})
    endif()
    if(VT_LABELS)
      string(APPEND props " LABELS [=[${VT_LABELS}]=]")
    endif()
    velorand_suites(${target} "${prefix}." "${props}")
  endforeach()
endfunction()

# Registers the tests of a test program with CTest, one CTest test per suite
# (<prefix><Suite>): a process a suite rather than a test spares thousands of
# program starts. ctest lists the suites again whenever the program is newer
# than its list (cmake/velorand_suites.cmake).
function(velorand_suites target prefix props)
  set(liste "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(inclus "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  file(GENERATE OUTPUT "${inclus}" CONTENT
"set(CMAKE_EXE [==[${CMAKE_COMMAND}]==])
set(BIN [==[$<TARGET_FILE:${target}>]==])
set(LIST [==[${liste}]==])
set(PREFIX [==[${prefix}]==])
set(WORKDIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(PROPS_TEXT [==[${props}]==])
if(NOT EXISTS \"\${BIN}\")
  add_test([==[${prefix}${target}_NON_CONSTRUIT]==] [==[${CMAKE_COMMAND}]==] -E echo [==[${target}: programme absent]==])
  set_tests_properties([==[${prefix}${target}_NON_CONSTRUIT]==] PROPERTIES FAIL_REGULAR_EXPRESSION [==[.]==])
else()
  if(NOT EXISTS \"\${LIST}\" OR \"\${BIN}\" IS_NEWER_THAN \"\${LIST}\")
    include([==[${PROJECT_SOURCE_DIR}/cmake/velorand_suites.cmake]==])
  endif()
  include(\"\${LIST}\")
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${inclus}")
endfunction()

# Registers, once per build, the CTest fixture <name>: a setup test that runs
# scripts/testservers/<name>-start and a cleanup test that runs <name>-stop.
function(velorand_test_server name)
  get_property(done GLOBAL PROPERTY VELORAND_TEST_SERVER_${name})
  if(done)
    return()
  endif()
  set_property(GLOBAL PROPERTY VELORAND_TEST_SERVER_${name} TRUE)
  set(state ${CMAKE_BINARY_DIR}/testservers/${name})
  add_test(NAME testservers.${name}.start COMMAND ${PROJECT_SOURCE_DIR}/scripts/testservers/${name}-start ${state})
  add_test(NAME testservers.${name}.stop COMMAND ${PROJECT_SOURCE_DIR}/scripts/testservers/${name}-stop ${state})
  set_tests_properties(testservers.${name}.start PROPERTIES FIXTURES_SETUP ${name} TIMEOUT 60)
  set_tests_properties(testservers.${name}.stop PROPERTIES FIXTURES_CLEANUP ${name} TIMEOUT 300)
endfunction()

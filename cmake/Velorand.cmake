# velorand_tests(LIBS <targets...> [DEPENDS <targets...>] [LABELS <labels...>] [STAND_INS])
#
# One test program per file tests/test_*.cpp of the calling folder, each
# registered with CTest through GoogleTest. DEPENDS names targets that must be
# built before the tests run (libraries the tests load by name). STAND_INS: the
# tests load the service library and the SESAM-Vitale stand-ins by name and
# drive the reader tool, so all of them are built first (they may be defined
# later in the build: dependencies are resolved when the build is generated).
#
# A test file that needs a test server names it in a comment line of its own,
#   // test-servers: mail
# (one server per file), and its tests then require the CTest fixture of that name: ctest starts
# scripts/testservers/<name>-start before them and <name>-stop after them, with
# the state folder <build>/testservers/<name> (its "env" file holds the ports).
# The programs see that folder's parent as VELORAND_TESTSERVERS_DIR.
function(velorand_tests)
  cmake_parse_arguments(VT "STAND_INS" "" "LIBS;DEPENDS;LABELS" ${ARGN})
  if(VT_STAND_INS)
    list(APPEND VT_DEPENDS orvosv32 ssvw32 srtw32 stsw32 cpsw32 lcc lecteur-demo)
  endif()
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix "${rel}")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_*.cpp)
  foreach(src ${sources})
    get_filename_component(name ${src} NAME_WE)
    set(target ${prefix}_${name})
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE ${VT_LIBS} velorand_testing GTest::gtest_main)
    if(VT_DEPENDS)
      add_dependencies(${target} ${VT_DEPENDS})
    endif()
    target_compile_definitions(${target} PRIVATE VELORAND_TESTSERVERS_DIR="${CMAKE_BINARY_DIR}/testservers")
    set(props TIMEOUT 300 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    file(STRINGS ${src} servers REGEX "^// test-servers:")
    if(servers)
      # One name per file: a list would not survive gtest_discover_tests.
      string(REGEX REPLACE "^// test-servers:[ ]*([A-Za-z0-9_-]+).*" "\\1" server "${servers}")
      velorand_test_server(${server})
      list(APPEND props FIXTURES_REQUIRED ${server})
    endif()
    if(VT_LABELS)
      list(APPEND props LABELS "${VT_LABELS}")
    endif()
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      TEST_PREFIX "${prefix}."
      PROPERTIES ${props})
  endforeach()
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

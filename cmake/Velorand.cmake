# velorand_tests(LIBS <targets...> [DEPENDS <targets...>] [LABELS <labels...>])
#
# One test program per file tests/test_*.cpp of the calling folder, each
# registered with CTest through GoogleTest. DEPENDS names targets that must be
# built before the tests run (libraries the tests load by name).
function(velorand_tests)
  cmake_parse_arguments(VT "" "" "LIBS;DEPENDS;LABELS" ${ARGN})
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
    set(props TIMEOUT 300 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    if(VT_LABELS)
      list(APPEND props LABELS "${VT_LABELS}")
    endif()
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      TEST_PREFIX "${prefix}."
      PROPERTIES ${props})
  endforeach()
endfunction()

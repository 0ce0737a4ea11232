# Run by ctest (from a test program's include file) when the program is newer
# than its list: asks the program for its tests and writes one CTest test per
# suite, <prefix><Suite>, that runs the suite's tests in one process.
#
# In: CMAKE_EXE, BIN, LIST (the file to write), PREFIX, WORKDIR, PROPS_TEXT
# (the properties of every test, written as set_tests_properties arguments).
execute_process(
  COMMAND "${CMAKE_EXE}" -E env QT_QPA_PLATFORM=offscreen "${BIN}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKDIR}"
  TIMEOUT 60
  OUTPUT_VARIABLE sortie
  ERROR_VARIABLE erreurs
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(WRITE "${LIST}.tmp"
       "add_test([==[${PREFIX}LISTE_IMPOSSIBLE]==] [==[${CMAKE_EXE}]==] -E echo [==[${BIN} --gtest_list_tests: ${rc} ${erreurs}]==])\n"
       "set_tests_properties([==[${PREFIX}LISTE_IMPOSSIBLE]==] PROPERTIES FAIL_REGULAR_EXPRESSION [==[.]==])\n")
  file(RENAME "${LIST}.tmp" "${LIST}")
  return()
endif()

string(REPLACE ";" "\\;" sortie "${sortie}")
string(REPLACE "\n" ";" lignes "${sortie}")
set(suites)
foreach(ligne IN LISTS lignes)
  # "Suite.  # TypeParam = ..." starts a suite; "  Test  # GetParam() = ..." is one of its tests.
  if(ligne MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(nombre_${suite} 0)
  elseif(ligne MATCHES "^  [^ ]" AND suite)
    math(EXPR nombre_${suite} "${nombre_${suite}} + 1")
  endif()
endforeach()

set(texte "")
foreach(suite IN LISTS suites)
  set(nom "${PREFIX}${suite}")
  string(APPEND texte
         "add_test([==[${nom}]==] [==[${BIN}]==] [==[--gtest_filter=${suite}.*]==] --gtest_also_run_disabled_tests)\n"
         "set_tests_properties([==[${nom}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==] ${PROPS_TEXT}")
  # A suite of one test that skips is told as skipped; in a longer suite a
  # skip must not hide its neighbours' failures (the skip wins over the exit code).
  if(nombre_${suite} EQUAL 1)
    string(APPEND texte " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]")
  endif()
  string(APPEND texte ")\n")
endforeach()
file(WRITE "${LIST}.tmp" "${texte}")
file(RENAME "${LIST}.tmp" "${LIST}")

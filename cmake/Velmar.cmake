# velmar_warnings(<target>...): the warning flags every library, program and
# test program of the project is built with.
# Under CI=true (set when the tree is configured) a warning fails the build.
function(velmar_warnings)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if("$ENV{CI}" STREQUAL "true")
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endforeach()
endfunction()

# velmar_library(<target> [DEPS ...]): a static library made of every source in the
# calling folder. Headers are included by their folder: "checkout/BillEngine.h"
# from the source root, the platform layers' as "db/Connection.h".
function(velmar_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER sources INCLUDE REGEX "\\.(cpp|qrc)$")
  if(sources)
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(${target} STATIC ${sources} ${headers})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    velmar_warnings(${target})
  else()
    # Headers only (or not written yet).
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# Where a ctest run's PostgreSQL server says where it is (the tests
# pg_server_start and pg_server_stop, in tests/fixtures).
set(VELMAR_PG_RUN_DIR ${CMAKE_BINARY_DIR}/pg-run)

# velmar_pg_test(<test>): the test runs on the ctest run's PostgreSQL server.
function(velmar_pg_test test)
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "VELMAR_PG_SERVER=${VELMAR_PG_RUN_DIR}")
  set_property(TEST ${test} APPEND PROPERTY LABELS pg)
  set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED pg)
endfunction()

# velmar_own_pg_server(<test>...): tests that stop and start their server
# hard run on a server their program starts for itself, never on the run's
# shared one (other programs work on it at the same moment).
function(velmar_own_pg_server)
  foreach(test ${ARGN})
    get_test_property(${test} ENVIRONMENT env)
    list(FILTER env EXCLUDE REGEX "^VELMAR_PG_SERVER=")
    set_tests_properties(${test} PROPERTIES ENVIRONMENT "${env}")
  endforeach()
endfunction()
# Test labels, so that a developer can run a quick subset
# (ctest -LE 'pg|gui|bench'); a plain ctest runs everything.
#   pg     the PostgreSQL tests (see velmar_tests) and the run's server tests
#   gui    programs that drive windows, told by their name: tst_frm* and
#          tst_chk* (a window each), and names ending in Report, Reports,
#          Windows or Workspace or holding Form (report windows, master
#          windows, the workspaces, the entry and report forms)
#   bench  the programs of tests/bench (they run velmar-bench)
set(VELMAR_GUI_TEST_NAMES "^tst_(frm|chk)|(Reports?|Windows|Workspace)$|Form")

# velmar_tests([DEPS ...] [TIMEOUT s] [BOTH_ENGINES tst_a tst_b ...]): one test
# program per tst_*.cpp file of the calling folder, run headless with a
# timeout. The programs named in BOTH_ENGINES touch company databases: each is
# registered twice, as <name>_sqlite and <name>_pg, with VELMAR_TEST_ENGINE
# set accordingly. PostgreSQL tests (the _pg ones, and any other program whose
# source names PgServer::) share the run's server: they require the fixture
# "pg", whose setup test starts one server for the whole ctest run and whose
# cleanup test stops it, and find it through VELMAR_PG_SERVER. Each program
# still makes databases of its own there.
function(velmar_tests)
  cmake_parse_arguments(ARG "" "TIMEOUT" "DEPS;BOTH_ENGINES" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set(env "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  set(names "")
  foreach(src ${tests})
    get_filename_component(name ${src} NAME_WE)
    list(APPEND names ${name})
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE velmar_fixtures Qt6::Test ${ARG_DEPS})
    velmar_warnings(${name})
    # A result the test must check (a seeded row) left unchecked fails the build.
    target_compile_options(${name} PRIVATE -Werror=unused-result)
    set(labels "")
    if(name MATCHES "${VELMAR_GUI_TEST_NAMES}")
      list(APPEND labels gui)
    endif()
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    if(folder STREQUAL "bench")
      list(APPEND labels bench)
    endif()
    file(STRINGS ${src} uses_pg_server REGEX "PgServer::" LIMIT_COUNT 1)
    if(name IN_LIST ARG_BOTH_ENGINES OR uses_pg_server)
      # So that "ctest -R <name>_pg" works after building only this program.
      add_dependencies(${name} velmar-test-pg)
    endif()
    if(name IN_LIST ARG_BOTH_ENGINES)
      foreach(engine sqlite pg)
        add_test(NAME ${name}_${engine} COMMAND ${name})
        set_tests_properties(${name}_${engine} PROPERTIES
          TIMEOUT ${ARG_TIMEOUT}
          LABELS "${labels}"
          ENVIRONMENT "${env};VELMAR_TEST_ENGINE=${engine}")
      endforeach()
      velmar_pg_test(${name}_pg)
    else()
      add_test(NAME ${name} COMMAND ${name})
      set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS "${labels}" ENVIRONMENT "${env}")
      if(uses_pg_server)
        velmar_pg_test(${name})
      endif()
    endif()
  endforeach()
  foreach(name ${ARG_BOTH_ENGINES})
    if(NOT name IN_LIST names)
      message(FATAL_ERROR "velmar_tests: BOTH_ENGINES names ${name}, which has no ${name}.cpp here")
    endif()
  endforeach()
endfunction()

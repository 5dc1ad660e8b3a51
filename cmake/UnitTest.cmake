# add_unit_test(name [DATABASE] SOURCES ... LIBS ...): a GoogleTest executable
# registered with ctest. DATABASE gives its tests the fresh PostgreSQL database
# of the `postgres` fixture (tests/support/pg_test_env.h).
function(add_unit_test name)
  cmake_parse_arguments(T "DATABASE" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  if(T_DATABASE)
    target_link_libraries(${name} PRIVATE testsupport)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES FIXTURES_REQUIRED postgres)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
  endif()
endfunction()

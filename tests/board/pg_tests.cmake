# The board's tests on PostgreSQL: each runs inside a throwaway cluster of its own
# (pg_cluster.sh run), and is skipped, saying why, only where the server is not installed.
if(NOT TARGET varnel_board)
  return()
endif()
pkg_check_modules(BOARD_TEST_LIBPQ REQUIRED IMPORTED_TARGET libpq)
set(board_pg_cluster ${CMAKE_CURRENT_LIST_DIR}/pg_cluster.sh)

add_executable(board_pg_tests ${CMAKE_CURRENT_LIST_DIR}/store_pg_test.cpp)
target_link_libraries(board_pg_tests PRIVATE varnel_board PkgConfig::BOARD_TEST_LIBPQ GTest::gtest GTest::gtest_main)
set_target_properties(board_pg_tests PROPERTIES INTERPROCEDURAL_OPTIMIZATION OFF)
add_test(NAME board.store_pg COMMAND bash ${board_pg_cluster} run $<TARGET_FILE:board_pg_tests>)
set_tests_properties(board.store_pg PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)

# Two serve processes sharing one database.
add_test(NAME board.pg_two_servers
         COMMAND bash ${board_pg_cluster} run python3 ${CMAKE_CURRENT_LIST_DIR}/pg_two_servers.py
                 $<TARGET_FILE:varnel-board> ${VARNEL_PROGRAM_DIR} ${PROJECT_SOURCE_DIR})
set_tests_properties(board.pg_two_servers PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)

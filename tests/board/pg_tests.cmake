# The board's tests on PostgreSQL: each runs inside a throwaway cluster of its own
# (pg_cluster.sh run), and is skipped, saying why, only where the server is not installed.
# Included by this folder's CMakeLists.txt, after board_tests is made.
pkg_check_modules(BOARD_TEST_LIBPQ REQUIRED IMPORTED_TARGET libpq)
set(board_pg_cluster ${CMAKE_CURRENT_LIST_DIR}/pg_cluster.sh)
target_link_libraries(board_tests PRIVATE PkgConfig::BOARD_TEST_LIBPQ)

# The store's contract on PostgreSQL and the PostgreSQL store's own cases, in one cluster
# (run alone, without one, those cases skip).
add_test(NAME board.store_pg COMMAND bash ${board_pg_cluster} run $<TARGET_FILE:board_tests>
                                     --gtest_filter=Kinds/StoreTest.*/postgresql:PgStore*)
set_tests_properties(board.store_pg PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)

# Two serve processes sharing one database.
add_test(NAME board.pg_two_servers
         COMMAND bash ${board_pg_cluster} run python3 ${CMAKE_CURRENT_LIST_DIR}/pg_two_servers.py
                 $<TARGET_FILE:varnel-board> ${VARNEL_PROGRAM_DIR} ${PROJECT_SOURCE_DIR})
set_tests_properties(board.pg_two_servers PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)

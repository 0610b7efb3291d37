# The board's tests on PostgreSQL, each in a throwaway cluster of its own (pg_cluster.sh),
# skipped, saying why, only where the server is not installed. Included by this folder's
# CMakeLists.txt, after board_tests is made: its PostgreSQL cases (store_pg_test.cpp and
# the store's contract on postgresql) start a cluster for their process.
pkg_check_modules(BOARD_TEST_LIBPQ REQUIRED IMPORTED_TARGET libpq)
set(board_pg_cluster ${CMAKE_CURRENT_LIST_DIR}/pg_cluster.sh)
target_link_libraries(board_tests PRIVATE PkgConfig::BOARD_TEST_LIBPQ)
target_compile_definitions(board_tests PRIVATE VARNEL_PG_CLUSTER="${board_pg_cluster}")

# Two serve processes sharing one database.
add_test(NAME board.pg_two_servers
         COMMAND bash ${board_pg_cluster} run python3 ${CMAKE_CURRENT_LIST_DIR}/pg_two_servers.py
                 $<TARGET_FILE:varnel-board> ${VARNEL_PROGRAM_DIR} ${PROJECT_SOURCE_DIR})
set_tests_properties(board.pg_two_servers PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77 ENVIRONMENT "${test_environment}")

# `db index` of 10,000 protocol files, first run and a run with nothing new, on SQLite and on
# PostgreSQL (KETRA_TEST_PG_URL). The protocol files are written once into the build tree and kept.
add_executable(index_bench ${CMAKE_CURRENT_LIST_DIR}/IndexBench.cpp)
target_link_libraries(index_bench PRIVATE ketra_archive ketra_processing ketra_protocol ketra_common Qt6::Sql
                                          benchmark::benchmark)
target_compile_definitions(index_bench PRIVATE KETRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                               KETRA_INDEX_BENCH_DIR="${CMAKE_BINARY_DIR}/bench/index-cache")

# The archive at a lab's ten years: 1,000,000 generated evaluations and 100,000 protocol images on
# SQLite (generated on the first run into the build folder, then kept) and on PostgreSQL (generated
# per run where KETRA_BENCH_PG_URL or KETRA_TEST_PG_URL names a server). Not run by ./test.sh: the
# generation takes minutes.
add_library(ketra_bench_archive_scale STATIC ${CMAKE_CURRENT_LIST_DIR}/ArchiveScale.cpp)
target_link_libraries(ketra_bench_archive_scale PUBLIC ketra_archive ketra_protocol Qt6::Sql)
add_executable(archive_scale_bench ${CMAKE_CURRENT_LIST_DIR}/ArchiveScaleBench.cpp)
target_link_libraries(archive_scale_bench PRIVATE ketra_bench_archive_scale ketra_archive_charts
                                                  ketra_archive_windows Qt6::Gui benchmark::benchmark)
target_compile_definitions(archive_scale_bench PRIVATE
    KETRA_SCALE_ARCHIVE="${CMAKE_BINARY_DIR}/bench/scale/archive.sqlite")

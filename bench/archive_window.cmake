# The archive window's first page: a filtered, sorted page and the count of its filter, read from an
# archive of 100,000 generated evaluations (made by the benchmark on its first run, then kept).
add_executable(archive_window_bench ${CMAKE_CURRENT_LIST_DIR}/ArchiveWindowBench.cpp)
target_link_libraries(archive_window_bench PRIVATE ketra_archive_windows benchmark::benchmark)
target_include_directories(archive_window_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(archive_window_bench PRIVATE
    KETRA_GENERATED_ARCHIVE="${CMAKE_BINARY_DIR}/tests/archive_windows/generated-100k.sqlite")

add_executable(bench_processing ${CMAKE_CURRENT_LIST_DIR}/ProcessingBench.cpp)
target_include_directories(bench_processing PRIVATE ${PROJECT_SOURCE_DIR}/tests/processing)
target_link_libraries(bench_processing PRIVATE ketra_processing benchmark::benchmark benchmark::benchmark_main)

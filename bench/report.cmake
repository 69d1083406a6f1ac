add_executable(report_bench ${CMAKE_CURRENT_LIST_DIR}/ReportBench.cpp)
target_link_libraries(report_bench PRIVATE ketra_report_lib_pages ketra_processing benchmark::benchmark)
target_compile_definitions(report_bench PRIVATE KETRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

add_executable(archive_bench ${CMAKE_CURRENT_LIST_DIR}/ArchiveBench.cpp)
target_link_libraries(archive_bench PRIVATE ketra_archive ketra_protocol Qt6::Sql benchmark::benchmark)

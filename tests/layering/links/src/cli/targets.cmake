add_executable(ketra-cli ${CMAKE_CURRENT_LIST_DIR}/../Probe.cpp)
target_link_libraries(ketra-cli PRIVATE ketra_processing)

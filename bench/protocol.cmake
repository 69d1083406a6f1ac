add_executable(protocol_bench ${CMAKE_CURRENT_LIST_DIR}/ProtocolBench.cpp)
target_link_libraries(protocol_bench PRIVATE ketra_protocol benchmark::benchmark)

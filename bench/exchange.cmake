# Throughput of the exchange library's stream parser.
add_executable(bench_exchange ${CMAKE_CURRENT_LIST_DIR}/ExchangeParserBench.cpp)
target_link_libraries(bench_exchange PRIVATE ketra_exchange_lib benchmark::benchmark)

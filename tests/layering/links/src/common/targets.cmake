ketra_add_library(ketra_common SOURCES ../Probe.cpp)

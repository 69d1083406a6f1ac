ketra_add_library(ketra_processing SOURCES ../Probe.cpp PUBLIC ketra_protocol)

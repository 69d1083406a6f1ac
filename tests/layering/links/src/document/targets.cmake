ketra_add_library(ketra_document SOURCES ../Probe.cpp PUBLIC ketra_protocol)

ketra_add_library(ketra_protocol SOURCES ../Probe.cpp PUBLIC ketra_common ${protocol_extra})

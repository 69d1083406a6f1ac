# The protocol (data layer) linking the document session (services): upward.
ketra_add_library(ketra_protocol SOURCES Probe.cpp PUBLIC ketra_common ketra_document)

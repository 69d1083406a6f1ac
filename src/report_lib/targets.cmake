# The report request file (written by the program, read by the report plug-in).
ketra_add_library(ketra_report_lib SOURCES ReportRequest.cpp PUBLIC ketra_common)

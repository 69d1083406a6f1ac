# Qt-free report request file (written by the program, read by the report plug-in).
target_sources(ketra_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ReportRequest.cpp)

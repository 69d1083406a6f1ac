# A document's session (open, save, close), the recent-files list and the chart's arithmetic.
ketra_add_library(ketra_document
    SOURCES RecentList.cpp DocumentSession.cpp ChartLogic.cpp
    PUBLIC ketra_outside ketra_protocol
    PRIVATE ketra_report_lib)

include(${CMAKE_CURRENT_LIST_DIR}/windows/targets.cmake)

# A document's session (open, save, close), the recent-files list, the chart's arithmetic, the
# protocol's data entry, curve editing and the buffer loader.
ketra_add_library(ketra_document CORE
    SOURCES RecentList.cpp DocumentSession.cpp ChartLogic.cpp ProtocolDataEntry.cpp CurveEditing.cpp BufferLoader.cpp
    PUBLIC ketra_outside ketra_protocol
    PRIVATE ketra_report_lib)

include(${CMAKE_CURRENT_LIST_DIR}/windows/targets.cmake)

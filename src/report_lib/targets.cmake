# The report files: the request written by the program, the plug-in's protocol reading, the report
# settings files and the spreadsheet exchange files.
ketra_add_library(ketra_report_lib
    SOURCES ReportRequest.cpp ReportProtocol.cpp ReportSettings.cpp ExchangeFiles.cpp
    PUBLIC ketra_protocol)

include(${CMAKE_CURRENT_LIST_DIR}/pages/targets.cmake)
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/windows/targets.cmake)
    include(${CMAKE_CURRENT_LIST_DIR}/windows/targets.cmake)
endif()

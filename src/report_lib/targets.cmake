# The report files: the request written by the program, the plug-in's protocol reading, the report
# settings files and their editing, and the spreadsheet exchange files.
ketra_add_library(ketra_report_lib CORE
    SOURCES ReportRequest.cpp ReportProtocol.cpp ReportSettings.cpp ReportSettingsEditor.cpp ExchangeFiles.cpp
    PUBLIC ketra_protocol)

include(${CMAKE_CURRENT_LIST_DIR}/pages/targets.cmake)
# The windows need the outside dialogs and the shared widgets, whose folders come later: taken in
# once every folder is read.
cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${CMAKE_CURRENT_SOURCE_DIR}]] CALL include [[${CMAKE_CURRENT_LIST_DIR}/windows/targets.cmake]])")

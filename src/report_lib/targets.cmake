# The report files: the request written by the program, the plug-in's protocol reading, the report
# settings files and their editing, and the spreadsheet exchange files.
ketra_add_library(ketra_report_lib CORE
    SOURCES ReportRequest.cpp ReportProtocol.cpp ReportSettings.cpp ReportSettingsEditor.cpp ExchangeFiles.cpp
            ReportText.cpp
    PUBLIC ketra_protocol)

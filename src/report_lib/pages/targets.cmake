# The report pages drawn on any paint device, their PDF and pictures, and the spreadsheet builder.
# Qt Gui, no widgets: ketra-cli and the tests link it as the plug-in does.
ketra_add_library(ketra_report_lib_pages
    SOURCES PageCanvas.cpp ReportDocument.cpp ReportExport.cpp SampleReport.cpp Spreadsheet.cpp
    PUBLIC ketra_report_lib Qt6::Gui
    PRIVATE PkgConfig::XLSXWRITER ketra_processing ketra_methods)

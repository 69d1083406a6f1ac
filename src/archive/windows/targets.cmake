# The window "Архив результатов" and its chart and audit windows. Every read goes through the
# archive's queries on a thread of the window's own.
ketra_add_library(ketra_archive_windows AUTOMOC
    SOURCES ArchiveThread.cpp EvaluationTableModel.cpp ArchiveExport.cpp StoredProtocol.cpp ChartWindow.cpp
            SampleResultWindow.cpp ArchiveWindow.cpp
    PUBLIC ketra_ui ketra_archive ketra_archive_charts ketra_archive_results Qt6::Widgets Qt6::PrintSupport
    PRIVATE PkgConfig::XLSXWRITER)

# Control charts (limits from a reference period, run rules), the archive's trend points made into
# charts, and the drawing of trend and control charts onto any QPainter: the archive window, the
# printer, PDF and PNG, and ketra-cli. Qt Gui, no widgets.
ketra_add_library(ketra_archive_charts
    SOURCES ControlRules.cpp ChartData.cpp ChartPainter.cpp ArchiveCharts.cpp Repeatability.cpp
    PUBLIC ketra_archive Qt6::Gui)

# Control charts (limits from a reference period, run rules) and the drawing of trend and control
# charts onto any QPainter: the archive window, the printer, PDF and PNG, and ketra-cli. Qt Gui only.
ketra_add_library(ketra_archive_charts
    SOURCES ControlRules.cpp ChartData.cpp ChartPainter.cpp
    PUBLIC Qt6::Gui
    PRIVATE ketra_common)

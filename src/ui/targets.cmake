# The dialogs and widgets shared by the program and the plug-ins: the outside dialogs, the data
# table dialogs and the voltammogram chart. A shared library that shows only what is marked
# KETRA_UI_EXPORT.
ketra_add_library(ketra_ui SHARED AUTOMOC
    SOURCES QtDialogs.cpp DataTableDialogs.cpp ToolPanelLook.cpp VoltammogramChart.cpp ChartLegend.cpp ScreenNumbers.cpp
    PUBLIC ketra_dialogs ketra_chart ketra_settings_lib ketra_protocol ketra_language Qt6::Widgets Qt6::PrintSupport
           QCustomPlotQt6::QCustomPlotQt6
    PRIVATE ketra_messages)

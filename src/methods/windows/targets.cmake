# The windows of the method library.
ketra_add_library(ketra_methods_windows AUTOMOC
    SOURCES AccuracyNormsWindow.cpp MethodDevelopmentWindow.cpp MethodImportWindow.cpp MethodWindows.cpp PeriodicTableWindow.cpp
    PUBLIC ketra_methods ketra_dialogs ketra_ui
    PRIVATE ketra_editor_lib ketra_plugins)

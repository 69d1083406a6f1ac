# The windows of the method library.
ketra_add_library(ketra_methods_windows AUTOMOC
    SOURCES MethodDevelopmentWindow.cpp MethodWindows.cpp PeriodicTableWindow.cpp
    PUBLIC ketra_methods ketra_outside ketra_ui)

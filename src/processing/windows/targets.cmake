# The processing window, the main window's processing panel and the outside dialogs on a protocol
# (processing kind, smoothing, element ranges).
ketra_add_library(ketra_processing_windows AUTOMOC
    SOURCES Obrabotka.cpp ProcessingPanel.cpp ProtocolDialogs.cpp
    PUBLIC ketra_processing ketra_dialogs ketra_ui)

# The window "Импорт кривых…": it drives the import session of ketra_importer.
ketra_add_library(ketra_importer_windows AUTOMOC
    SOURCES ImportWindow.cpp
    PUBLIC ketra_ui ketra_importer
    PRIVATE ketra_document)

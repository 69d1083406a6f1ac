# The document window.
ketra_add_library(ketra_document_windows AUTOMOC
    SOURCES ChildMDI.cpp
    PUBLIC ketra_ui
    PRIVATE ketra_document
    OLD_SPELLINGS document/ChildMDI.h)

# The document window, its data dialogs, its measurement mode and the buffer loader.
ketra_add_library(ketra_document_windows AUTOMOC
    SOURCES ChildMDI.cpp DataDialogs.cpp MeasurementPanel.cpp DocumentMeasurement.cpp LoadBufer.cpp
    PUBLIC ketra_ui ketra_document ketra_instrument)

# The document windows' dialogs and measurement mode.
if(TARGET ketra_ui AND TARGET ketra_link)
    add_library(ketra_document_windows STATIC
        ${CMAKE_CURRENT_LIST_DIR}/DataDialogs.h
        ${CMAKE_CURRENT_LIST_DIR}/DataDialogs.cpp
        ${CMAKE_CURRENT_LIST_DIR}/MeasurementPanel.h
        ${CMAKE_CURRENT_LIST_DIR}/MeasurementPanel.cpp
        ${CMAKE_CURRENT_LIST_DIR}/DocumentMeasurement.h
        ${CMAKE_CURRENT_LIST_DIR}/DocumentMeasurement.cpp
        ${CMAKE_CURRENT_LIST_DIR}/MeasurementRunBuffer.h
        ${CMAKE_CURRENT_LIST_DIR}/LoadBufer.h
        ${CMAKE_CURRENT_LIST_DIR}/LoadBufer.cpp)
    add_library(ketra::document_windows ALIAS ketra_document_windows)
    set_target_properties(ketra_document_windows PROPERTIES AUTOMOC ON)
    target_link_libraries(ketra_document_windows PUBLIC ketra_ui ketra_link ketra_core)
endif()

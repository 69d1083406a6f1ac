# ketra_processing_windows: the processing window, the main window's processing panel and the
# outside dialogs on a protocol (processing kind, smoothing, element ranges).
if(TARGET Qt6::Widgets AND TARGET QCustomPlotQt6::QCustomPlotQt6)
    add_library(ketra_processing_windows STATIC
        ${CMAKE_CURRENT_LIST_DIR}/Obrabotka.h
        ${CMAKE_CURRENT_LIST_DIR}/Obrabotka.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ProcessingPanel.h
        ${CMAKE_CURRENT_LIST_DIR}/ProcessingPanel.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ProtocolDialogs.h
        ${CMAKE_CURRENT_LIST_DIR}/ProtocolDialogs.cpp)
    set_target_properties(ketra_processing_windows PROPERTIES AUTOMOC ON)
    # ketra_ui is defined by a later folder; the name is resolved when the build is generated.
    target_link_libraries(ketra_processing_windows PUBLIC ketra_ui ketra_core)
endif()

# The main window, and the program itself.
ketra_add_library(ketra_shell_windows AUTOMOC
    SOURCES MDIKetra.cpp ToolPanel.cpp ChartViewCommands.cpp DataCommands.cpp EditCommands.cpp FileCommands.cpp
            MeasurementCommands.cpp ProcessingCommands.cpp ToolCommands.cpp WindowCommands.cpp
    PUBLIC ketra_shell ketra_ui ketra_instrument
    PRIVATE ketra_document_windows ketra_processing_windows ketra_methods_windows ketra_simulator_windows
            ketra_archive_windows ketra_importer_windows)

add_executable(ketra ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(ketra PRIVATE ketra_shell_windows ketra_simulator ketra_archive)
set_target_properties(ketra PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src)

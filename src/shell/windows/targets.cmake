# The main window, and the program itself.
ketra_add_library(ketra_shell_windows AUTOMOC
    SOURCES MDIKetra.cpp ToolPanel.cpp ChartViewCommands.cpp DataCommands.cpp EditCommands.cpp FileCommands.cpp
            MeasurementCommands.cpp ParameterEntryExport.cpp ProcessingCommands.cpp ToolCommands.cpp WindowCommands.cpp
    PUBLIC ketra_shell ketra_ui ketra_instrument
    PRIVATE ketra_document_windows ketra_processing_windows ketra_methods_windows ketra_simulator_windows
            ketra_archive_windows ketra_importer_windows)

# The program exports Vvod_PAR (ProgramExports.cpp), and only it, in its dynamic symbol table.
add_executable(ketra ${CMAKE_CURRENT_LIST_DIR}/main.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramExports.cpp)
target_link_libraries(ketra PRIVATE ketra_shell_windows ketra_simulator ketra_archive ketra_language)
target_link_options(ketra PRIVATE "LINKER:--dynamic-list=${CMAKE_CURRENT_LIST_DIR}/ketra.dynlist")
set_target_properties(ketra PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src
                      LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/ketra.dynlist)

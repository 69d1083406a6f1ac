# Each sub-command is one Cmd*.cpp file that registers itself.
file(GLOB KETRA_CLI_COMMANDS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/Cmd*.cpp)
add_executable(ketra-cli ${CMAKE_CURRENT_LIST_DIR}/main.cpp ${CMAKE_CURRENT_LIST_DIR}/MeasureDriver.cpp
    ${KETRA_CLI_COMMANDS})
# The tool's own headers are spelled "cli/X.h" like every other folder's.
set(cli_include ${CMAKE_BINARY_DIR}/include/ketra-cli)
file(MAKE_DIRECTORY ${cli_include})
file(CREATE_LINK ${CMAKE_CURRENT_LIST_DIR} ${cli_include}/cli SYMBOLIC)
target_include_directories(ketra-cli PRIVATE ${cli_include})
set_target_properties(ketra-cli PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src/cli)
target_link_libraries(ketra-cli PRIVATE ketra_instrument ketra_simulator ketra_processing ketra_methods
                                        ketra_settings_lib ketra_messages ketra_report_lib_pages ketra_editor_lib
                                        ketra_archive ketra_archive_charts ketra_archive_results
                                        ketra_importer ketra_language)

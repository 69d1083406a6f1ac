# Each sub-command is one Cmd*.cpp file that registers itself.
file(GLOB KETRA_CLI_COMMANDS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/Cmd*.cpp)
# The report command draws pages: only where the report library (Qt) is built.
if(NOT TARGET ketra_report)
    list(FILTER KETRA_CLI_COMMANDS EXCLUDE REGEX "CmdReport\\.cpp$")
endif()
add_executable(ketra-cli ${CMAKE_CURRENT_LIST_DIR}/main.cpp ${CMAKE_CURRENT_LIST_DIR}/MeasureDriver.cpp
    ${KETRA_CLI_COMMANDS})
set_target_properties(ketra-cli PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src/cli)
target_link_libraries(ketra-cli PRIVATE ketra_core)
foreach(lib ketra_serial ketra_link ketra_report)
    if(TARGET ${lib})
        target_link_libraries(ketra-cli PRIVATE ${lib})
    endif()
endforeach()

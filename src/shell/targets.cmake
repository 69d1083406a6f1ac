# Qt-free part of the main window: commands, enabling rules, start-up and closing.
target_sources(ketra_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Commands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ShellModel.cpp)

# The windows of the program, as a library the tests link, and the program itself.
if(TARGET ketra_ui)
    add_library(ketra_shell STATIC
        ${CMAKE_CURRENT_LIST_DIR}/MDIKetra.h
        ${CMAKE_CURRENT_LIST_DIR}/MDIKetra.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../document/ChildMDI.h
        ${CMAKE_CURRENT_LIST_DIR}/../document/ChildMDI.cpp)
    set_target_properties(ketra_shell PROPERTIES AUTOMOC ON)
    target_link_libraries(ketra_shell PUBLIC ketra_processing_windows ketra_document_windows ketra_methods_windows
                          ketra_simulator_windows ketra_ui ketra_link ketra_core)
    add_executable(ketra ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
    target_link_libraries(ketra PRIVATE ketra_shell)
endif()

# The editor window as a library the tests link, and the plug-in Edvira.so exporting REdit.
if(TARGET ketra_ui AND TARGET ketra_editor_lib)
    add_library(ketra_editor_lib_windows STATIC
        ${CMAKE_CURRENT_LIST_DIR}/LEdit.h
        ${CMAKE_CURRENT_LIST_DIR}/LEdit.cpp)
    add_library(ketra::editor_lib_windows ALIAS ketra_editor_lib_windows)
    set_target_properties(ketra_editor_lib_windows PROPERTIES AUTOMOC ON POSITION_INDEPENDENT_CODE ON)
    target_link_libraries(ketra_editor_lib_windows PUBLIC ketra_editor_lib ketra_ui Qt6::Widgets Qt6::PrintSupport)

    add_library(Edvira MODULE ${CMAKE_CURRENT_LIST_DIR}/EdviraExport.cpp)
    target_link_libraries(Edvira PRIVATE ketra_editor_lib_windows)
    target_link_options(Edvira PRIVATE -Wl,--no-undefined)
    # Named as the program loads it: Edvira.so, beside the other plug-ins' build output.
    set_target_properties(Edvira PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src/editor_lib)
endif()

# The editor window, and the plug-in Edvira.so exporting REdit.
ketra_add_library(ketra_editor_lib_windows AUTOMOC
    SOURCES LEdit.cpp
    PUBLIC ketra_editor_lib ketra_ui)

add_library(Edvira MODULE ${CMAKE_CURRENT_LIST_DIR}/EdviraExport.cpp)
target_link_libraries(Edvira PRIVATE ketra_editor_lib_windows ketra_plugins)
target_link_options(Edvira PRIVATE -Wl,--no-undefined)
# Named as the program loads it: Edvira.so, beside the other plug-ins' build output.
set_target_properties(Edvira PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src/editor_lib)

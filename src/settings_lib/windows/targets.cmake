# The settings windows, and the plug-in Tunvik.so that shows them.
ketra_add_library(ketra_settings_lib_windows AUTOMOC
    SOURCES FramedDialog.cpp Wid_Col.cpp Show_Grf.cpp NST_Tool.cpp
    PUBLIC ketra_settings_lib ketra_ui
    PRIVATE ketra_language)

add_library(Tunvik MODULE ${CMAKE_CURRENT_LIST_DIR}/TunvikExport.cpp)
set_target_properties(Tunvik PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src/settings_lib)
target_link_libraries(Tunvik PRIVATE ketra_settings_lib_windows ketra_plugins)
target_link_options(Tunvik PRIVATE -Wl,--no-undefined)

# The settings windows and the plug-in Tunvik.so that shows them.
if(TARGET ketra_ui)
    add_library(ketra_settings_lib_windows STATIC
        ${CMAKE_CURRENT_LIST_DIR}/FramedDialog.h
        ${CMAKE_CURRENT_LIST_DIR}/FramedDialog.cpp
        ${CMAKE_CURRENT_LIST_DIR}/Wid_Col.h
        ${CMAKE_CURRENT_LIST_DIR}/Wid_Col.cpp
        ${CMAKE_CURRENT_LIST_DIR}/Show_Grf.h
        ${CMAKE_CURRENT_LIST_DIR}/Show_Grf.cpp
        ${CMAKE_CURRENT_LIST_DIR}/NST_Tool.h
        ${CMAKE_CURRENT_LIST_DIR}/NST_Tool.cpp)
    add_library(ketra::settings_lib_windows ALIAS ketra_settings_lib_windows)
    set_target_properties(ketra_settings_lib_windows PROPERTIES AUTOMOC ON)
    target_link_libraries(ketra_settings_lib_windows PUBLIC ketra_settings_lib ketra_ui)

    add_library(Tunvik MODULE ${CMAKE_CURRENT_LIST_DIR}/TunvikExport.cpp)
    set_target_properties(Tunvik PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src/settings_lib)
    target_link_libraries(Tunvik PRIVATE ketra_settings_lib_windows)
    target_link_options(Tunvik PRIVATE -Wl,--no-undefined)
endif()

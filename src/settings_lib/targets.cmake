# Qt-free settings records and files (shared by the program and the settings plug-in).
target_sources(ketra_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/SettingsFiles.cpp)

# What the settings window edits, without the window, and the port page's devices.
add_library(ketra_settings_lib STATIC
    ${CMAKE_CURRENT_LIST_DIR}/SettingsSession.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PortPage.cpp)
add_library(ketra::settings_lib ALIAS ketra_settings_lib)
target_link_libraries(ketra_settings_lib PUBLIC ketra_core ketra_serial)

# The windows need the shared widgets, whose folder comes later: taken in once every folder is read.
cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${CMAKE_CURRENT_SOURCE_DIR}]] CALL include [[${CMAKE_CURRENT_LIST_DIR}/windows/targets.cmake]])")

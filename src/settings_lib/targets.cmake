# Qt-free settings records and files (shared by the program and the settings plug-in).
target_sources(ketra_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/SettingsFiles.cpp)

include(${CMAKE_CURRENT_LIST_DIR}/session/targets.cmake)

# The windows need the shared widgets, whose folder comes later: taken in once every folder is read.
cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${CMAKE_CURRENT_SOURCE_DIR}]] CALL include [[${CMAKE_CURRENT_LIST_DIR}/windows/targets.cmake]])")

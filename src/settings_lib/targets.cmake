# Settings records and files (shared by the program and the settings plug-in).
ketra_add_library(ketra_settings_lib SOURCES SettingsFiles.cpp PUBLIC ketra_common)

include(${CMAKE_CURRENT_LIST_DIR}/session/targets.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/windows/targets.cmake)

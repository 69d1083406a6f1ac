# Qt-free settings records and files (shared by the program and the settings plug-in).
target_sources(ketra_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/SettingsFiles.cpp)

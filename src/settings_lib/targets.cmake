# Settings records and files (shared by the program and the settings plug-in).
ketra_add_library(ketra_settings_lib SOURCES SettingsFiles.cpp PUBLIC ketra_common)

# Settings records and files (shared by the program and the settings plug-in), what the settings
# window edits without the window, and the port page's devices.
ketra_add_library(ketra_settings_lib CORE
    SOURCES SettingsFiles.cpp SettingsSession.cpp PortPage.cpp ArchivePage.cpp
    PUBLIC ketra_dialogs ketra_protocol ketra_archive_url
    PRIVATE ketra_instrument_serial)

# What the settings window edits, without the window, and the port page's devices. Above the
# settings records: it also reads the example protocol, asks through the outside dialogs and
# resolves ports as the serial layer does.
add_library(ketra_settings_lib_session STATIC
    ${CMAKE_CURRENT_LIST_DIR}/SettingsSession.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PortPage.cpp)
add_library(ketra::settings_lib_session ALIAS ketra_settings_lib_session)
target_link_libraries(ketra_settings_lib_session PUBLIC ketra_core ketra_serial)

# What the settings window edits, without the window, and the port page's devices. Above the
# settings records: it also reads the example protocol, asks through the outside dialogs and
# resolves ports as the serial layer does.
ketra_add_library(ketra_settings_lib_session
    SOURCES SettingsSession.cpp PortPage.cpp
    PUBLIC ketra_settings_lib ketra_outside ketra_protocol
    PRIVATE ketra_instrument_serial)

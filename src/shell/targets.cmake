# The main window's logic: commands, enabling rules, start-up and closing.
ketra_add_library(ketra_shell
    SOURCES Commands.cpp ShellModel.cpp
    PUBLIC ketra_document ketra_settings_lib
    PRIVATE ketra_report_lib ketra_plugins)

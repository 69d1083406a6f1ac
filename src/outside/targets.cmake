# The outside dialogs' interface and texts, and plug-in binding; the Qt dialogs are in src/ui.
ketra_add_library(ketra_outside CORE
    SOURCES OutsideTexts.cpp PluginLoader.cpp
    PUBLIC ketra_protocol
    PRIVATE ${CMAKE_DL_LIBS})

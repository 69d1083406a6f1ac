# The plug-in loader and the interface version every plug-in exports.
ketra_add_library(ketra_plugins CORE
    SOURCES PluginLoader.cpp
    PUBLIC ketra_common
    PRIVATE ${CMAKE_DL_LIBS})

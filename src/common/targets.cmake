ketra_add_library(ketra_common
    SOURCES AtomicFile.cpp BasePath.cpp Installation.cpp CodePage.cpp NumberFormat.cpp TextReader.cpp TextWriter.cpp
    PUBLIC Threads::Threads)
# Where an installed program finds its plug-ins and skeleton, relative to its prefix.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/Installation.cpp PROPERTIES COMPILE_DEFINITIONS
    "KETRA_INSTALL_BINDIR=\"${CMAKE_INSTALL_BINDIR}\";KETRA_INSTALL_PLUGINDIR=\"${CMAKE_INSTALL_LIBDIR}/ketra\";KETRA_INSTALL_DATADIR=\"${CMAKE_INSTALL_DATADIR}/ketra\"")

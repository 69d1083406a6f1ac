ketra_add_library(ketra_common CORE
    SOURCES AtomicFile.cpp BasePath.cpp Installation.cpp CodePage.cpp NumberFormat.cpp ShownNumber.cpp TextReader.cpp TextWriter.cpp Translate.cpp
    PUBLIC Threads::Threads)
# Where an installed program finds its plug-ins and skeleton, relative to its prefix.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/Installation.cpp PROPERTIES COMPILE_DEFINITIONS
    "KETRA_INSTALL_BINDIR=\"${CMAKE_INSTALL_BINDIR}\";KETRA_INSTALL_PLUGINDIR=\"${CMAKE_INSTALL_LIBDIR}/ketra\";KETRA_INSTALL_DATADIR=\"${CMAKE_INSTALL_DATADIR}/ketra\"")
# common/Version.h: the program's name, the project's version and the commit it is built from,
# beside the library's own headers. A tree that is no git checkout says "unknown".
set(KETRA_COMMIT unknown)
find_package(Git QUIET)
if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} rev-parse --short=12 HEAD
                    OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE git_failed)
    if(NOT git_failed AND commit)
        set(KETRA_COMMIT ${commit})
    endif()
endif()
math(EXPR KETRA_PLUGIN_ABI "${PROJECT_VERSION_MAJOR} * 1000 + ${PROJECT_VERSION_MINOR}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/Version.h.in ${CMAKE_BINARY_DIR}/include/ketra_common/common/Version.h
               @ONLY)

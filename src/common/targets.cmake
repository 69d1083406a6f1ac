ketra_add_library(ketra_common
    SOURCES AtomicFile.cpp BasePath.cpp CodePage.cpp NumberFormat.cpp TextReader.cpp TextWriter.cpp
    PUBLIC Threads::Threads)
# common/Version.h: the program's name and the project's version, beside the library's own headers.
configure_file(${CMAKE_CURRENT_LIST_DIR}/Version.h.in ${CMAKE_BINARY_DIR}/include/ketra_common/common/Version.h
               @ONLY)

ketra_add_library(ketra_common
    SOURCES AtomicFile.cpp BasePath.cpp CodePage.cpp NumberFormat.cpp TextReader.cpp TextWriter.cpp
    PUBLIC Threads::Threads)

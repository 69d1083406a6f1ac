# Where the results archive lives: the database URL, the workspace's setting that names it and the
# order in which the programs choose it. Qt-free and below the settings window, which writes it.
ketra_add_library(ketra_archive_url CORE
    SOURCES DatabaseUrl.cpp
    PRIVATE ketra_common)

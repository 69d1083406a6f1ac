# The results archive: evaluations, protocol images and the audit trail in SQLite or PostgreSQL
# (Qt SQL), the recorder the programs install, the spool, the archive's queries, the workstation's
# signing key and receipts.
ketra_add_library(ketra_archive
    SOURCES Recording.cpp ArchiveRows.cpp Archive.cpp Spool.cpp Recorder.cpp Indexer.cpp IndexerProgress.cpp SeenFiles.cpp Signing.cpp
    PUBLIC ketra_protocol ketra_archive_url Qt6::Core
    PRIVATE ketra_processing ketra_common Qt6::Sql PkgConfig::SODIUM PkgConfig::SQLITE3 PkgConfig::LIBPQ
            PkgConfig::LIBCRYPTO PkgConfig::LIBDEFLATE)

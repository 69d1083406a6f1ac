ketra_add_library(ketra_protocol CORE
    SOURCES ProtocolFile.cpp ProtocolParameters.cpp ProtocolRecord.cpp ResultFreshness.cpp WorkingFiles.cpp
            ProtocolDataEntry.cpp ArchiveEvents.cpp TopOfScale.cpp ProcessingMemo.cpp
    PUBLIC ketra_common)

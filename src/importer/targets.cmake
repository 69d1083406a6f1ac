# Curves of other instruments and plain tables read into protocols: one reader per format, the
# protocol builder and the import session that ketra-cli and the import window drive.
ketra_add_library(ketra_importer CORE
    SOURCES CurveData.cpp Readers.cpp PsSession.cpp Sha256.cpp ProtocolBuilder.cpp ImportController.cpp
            ShownText.cpp
    PUBLIC ketra_protocol ketra_common
    PRIVATE ketra_methods ketra_processing)

include(${CMAKE_CURRENT_LIST_DIR}/windows/targets.cmake)

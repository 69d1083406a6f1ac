target_sources(ketra_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ProtocolRecord.cpp)

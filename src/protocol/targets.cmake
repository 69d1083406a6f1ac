target_sources(ketra_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ProtocolFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProtocolParameters.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProtocolRecord.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WorkingFiles.cpp)

target_sources(ketra_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/PeakDetection.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StandardAdditions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ClippedPeaks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ElementResultFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProcessingSession.cpp)

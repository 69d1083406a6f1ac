target_sources(ketra_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/PeakDetection.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StandardAdditions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ClippedPeaks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ResultQuality.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ElementResultFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProcessingSession.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Smoothing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ElementRanges.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProcessingChoice.cpp)

# The processing window and its dialogs.
include(${CMAKE_CURRENT_LIST_DIR}/windows/targets.cmake)

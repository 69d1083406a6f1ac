# The measurement run and run processing (its math is Qt-free, the run is driven by Qt Core timers).
target_sources(ketra_instrument PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/RunProcessing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MeasurementRun.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MeasurementRunFinish.cpp)

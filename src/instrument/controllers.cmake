# Run processing is plain math over plain data and lives in the core; the measurement controller
# needs Qt Core (timers) and the connection, so it joins ketra_link.
target_sources(ketra_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/RunProcessing.h
    ${CMAKE_CURRENT_LIST_DIR}/RunProcessing.cpp)
if(TARGET ketra_link)
    target_sources(ketra_link PRIVATE
        ${CMAKE_CURRENT_LIST_DIR}/MeasurementRun.h
        ${CMAKE_CURRENT_LIST_DIR}/MeasurementRun.cpp
        ${CMAKE_CURRENT_LIST_DIR}/MeasurementRunFinish.cpp)
endif()

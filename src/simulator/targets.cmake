# The analyser simulator is a serial device like any other and lives in ketra_serial.
target_sources(ketra_serial PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/AnalyserSimulator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CellModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TrainingCell.cpp)
include(${CMAKE_CURRENT_LIST_DIR}/windows/targets.cmake)

# The transceiver, the instrument connection and the measurement controllers (Qt Core only).
ketra_add_library(ketra_instrument AUTOMOC
    SOURCES COMTransceiver.cpp ZorvComm.cpp
    PUBLIC ketra_instrument_serial ketra_protocol Qt6::Core)

include(${CMAKE_CURRENT_LIST_DIR}/controllers.cmake)

# Wire encoding is plain data handling and lives in the core.
target_sources(ketra_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/WireEncoding.cpp)

# ketra_serial: Qt-free serial devices (termios backend; the simulator adds itself from
# src/simulator). Static and position-independent so the exchange library can take it in.
add_library(ketra_serial STATIC
    ${CMAKE_CURRENT_LIST_DIR}/SerialDevice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TermiosDevice.cpp)
add_library(ketra::serial ALIAS ketra_serial)
set_target_properties(ketra_serial PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(ketra_serial PUBLIC ketra_core Threads::Threads)

# ketra_link: the transceiver and the instrument connection (Qt Core only).
if(Qt6_FOUND)
    add_library(ketra_link STATIC
        ${CMAKE_CURRENT_LIST_DIR}/COMTransceiver.h
        ${CMAKE_CURRENT_LIST_DIR}/COMTransceiver.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ZorvComm.h
        ${CMAKE_CURRENT_LIST_DIR}/ZorvComm.cpp)
    add_library(ketra::link ALIAS ketra_link)
    set_target_properties(ketra_link PROPERTIES AUTOMOC ON POSITION_INDEPENDENT_CODE ON)
    target_link_libraries(ketra_link PUBLIC ketra_serial ketra_core Qt6::Core)
endif()

if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/controllers.cmake)
    include(${CMAKE_CURRENT_LIST_DIR}/controllers.cmake)
endif()

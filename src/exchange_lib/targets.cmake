# The exchange library for other programs: its logic as ketra_exchange_lib (tested directly) and the
# shared library libDravix.so that exports only the six C functions of dravix.h.
# libDravix.so is public and loaded by programs that are not ours: it keeps its own copy of the core
# it needs (the object libraries below) rather than depending on the private libketra_core.so, whose
# interface changes with every release, and hides all of it behind dravix.map.
ketra_add_library(ketra_exchange_lib CORE
    SOURCES StreamParser.cpp ValueQueue.cpp ComPort.cpp Exchange.cpp
    PUBLIC ketra_instrument_serial)
# Values are built step by step in single precision; a fused multiply-add would round differently.
target_compile_options(ketra_exchange_lib_objects PRIVATE -ffp-contract=off)

add_library(Dravix SHARED ${CMAKE_CURRENT_LIST_DIR}/DravixExports.cpp)
add_library(ketra::Dravix ALIAS Dravix)
# Other programs see dravix.h and nothing else.
set(dravix_include ${CMAKE_BINARY_DIR}/include/Dravix)
file(MAKE_DIRECTORY ${dravix_include})
file(CREATE_LINK ${CMAKE_CURRENT_LIST_DIR}/dravix.h ${dravix_include}/dravix.h SYMBOLIC)
target_include_directories(Dravix PUBLIC ${dravix_include})
target_compile_definitions(Dravix PRIVATE DRAVIX_BUILDING)
target_link_libraries(Dravix PRIVATE ketra_exchange_lib_objects ketra_simulator_objects ketra_instrument_serial_objects
                                     ketra_protocol_objects ketra_common_objects)
target_link_options(Dravix PRIVATE -Wl,--version-script=${CMAKE_CURRENT_LIST_DIR}/dravix.map
                    -Wl,--no-undefined)
set_target_properties(Dravix PROPERTIES
    VERSION ${PROJECT_VERSION} SOVERSION 1
    LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/dravix.map
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src/exchange_lib)

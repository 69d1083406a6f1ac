# The exchange library for other programs: its logic as a static library (tested directly) and the
# shared library libDravix.so that exports only the six C functions.
add_library(dravix_impl STATIC
    ${CMAKE_CURRENT_LIST_DIR}/StreamParser.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ValueQueue.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ComPort.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Exchange.cpp)
add_library(ketra::dravix_impl ALIAS dravix_impl)
target_include_directories(dravix_impl PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
# Values are built step by step in single precision; a fused multiply-add would round differently.
target_compile_options(dravix_impl PRIVATE -ffp-contract=off)
target_link_libraries(dravix_impl PUBLIC Threads::Threads PRIVATE ketra_core)

if(TARGET ketra_serial)
    add_library(Dravix SHARED ${CMAKE_CURRENT_LIST_DIR}/DravixExports.cpp)
    add_library(ketra::Dravix ALIAS Dravix)
    target_include_directories(Dravix PUBLIC ${CMAKE_CURRENT_LIST_DIR})
    target_compile_definitions(Dravix PRIVATE DRAVIX_BUILDING)
    target_link_libraries(Dravix PRIVATE dravix_impl ketra_serial)
    target_link_options(Dravix PRIVATE -Wl,--version-script=${CMAKE_CURRENT_LIST_DIR}/dravix.map
                        -Wl,--no-undefined)
    set_target_properties(Dravix PROPERTIES
        LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/dravix.map
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src/exchange_lib)
endif()

# Configures tests/layering/refused, whose one library links upward; the configure must fail and say
# which library may not link which.
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/layering/refused -B ${WORK_DIR}
                        -DKETRA_SOURCE_DIR=${SOURCE_DIR}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(REMOVE_RECURSE ${WORK_DIR})
if(result EQUAL 0)
    message(FATAL_ERROR "a library linking upward was configured:\n${output}")
endif()
string(REGEX REPLACE "[ \t\r\n]+" " " flat "${output}")
if(NOT flat MATCHES "ketra_protocol may not link ketra_document: the layer table")
    message(FATAL_ERROR "the configure failed without naming both libraries:\n${output}")
endif()
message(STATUS "ketra_protocol -> ketra_document: refused as it should be")

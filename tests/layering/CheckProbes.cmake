# Builds each probe target alone; each must fail because its include is not found.
foreach(probe IN LISTS PROBES)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${probe}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(result EQUAL 0)
        message(FATAL_ERROR "${probe} compiled: a library reaches a header it does not link")
    endif()
    if(NOT output MATCHES "No such file or directory")
        message(FATAL_ERROR "${probe} failed for another reason than a missing include:\n${output}")
    endif()
    message(STATUS "${probe}: refused as it should be")
endforeach()

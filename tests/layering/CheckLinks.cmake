# Configures tests/layering/links once per case below, each with one link more than its libraries'
# own link lines. A link the layer table forbids must stop the configure, naming the target and the
# library, wherever and however it was made; an allowed one, in the same forms, must not.
file(REMOVE_RECURSE ${WORK_DIR})
set(failures)

# link_case(<where> <target> <link items>... [REFUSED <message>]): <where> is here (the project's
# own folder, after the libraries), elsewhere (a folder read later) or library (the protocol's
# ketra_add_library; <target> is then ignored). Without REFUSED the configure must succeed.
function(link_case where target)
    cmake_parse_arguments(C "" "REFUSED" "" ${ARGN})
    set(items "${C_UNPARSED_ARGUMENTS}")
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/layering/links -B ${WORK_DIR}
                            -DKETRA_SOURCE_DIR=${SOURCE_DIR} -DLINK_WHERE=${where} -DLINK_TARGET=${target}
                            "-DLINK_ITEMS=${items}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    string(REGEX REPLACE "[ \t\r\n]+" " " flat "${output}")
    set(shown "${where} ${target} ${items}")
    if(C_REFUSED)
        if(result EQUAL 0)
            set(problem "configured, but the layer table forbids it")
        elseif(NOT flat MATCHES "${C_REFUSED}: the layer table")
            set(problem "failed without saying \"${C_REFUSED}\"")
        else()
            message(STATUS "refused as it should be: ${shown}")
            return()
        endif()
    elseif(NOT result EQUAL 0)
        set(problem "refused, but the layer table allows it")
    else()
        message(STATUS "configured as it should be: ${shown}")
        return()
    endif()
    message(SEND_ERROR "${shown}: ${problem}\n${output}")
endfunction()

# A plain target_link_libraries, upward or sideways, in any folder, and hidden in generator expressions.
link_case(here      ketra_protocol PRIVATE ketra_document         REFUSED "ketra_protocol may not link ketra_document")
link_case(here      ketra_protocol INTERFACE ketra::document      REFUSED "ketra_protocol may not link ketra_document")
link_case(elsewhere ketra_protocol PUBLIC ketra_document          REFUSED "ketra_protocol may not link ketra_document")
link_case(here      ketra_document PRIVATE ketra_processing       REFUSED "ketra_document may not link ketra_processing")
link_case(here      ketra_protocol PRIVATE "$<$<CONFIG:Debug>:ketra_document>"
          REFUSED "ketra_protocol may not link ketra_document")
link_case(elsewhere ketra-cli PRIVATE "$<LINK_ONLY:ketra::document>" REFUSED "ketra-cli may not link ketra_document")
link_case(here      ketra-cli PRIVATE "$<$<BOOL:1>:ketra_processing;ketra_document>"
          REFUSED "ketra-cli may not link ketra_document")
link_case(library   -         PRIVATE "$<BUILD_INTERFACE:ketra_document>" REFUSED "ketra_protocol may not link ketra_document")
# The same forms with links the table allows.
link_case(none      -)
link_case(here      ketra_document PRIVATE ketra_protocol)
link_case(here      ketra_protocol PRIVATE "$<$<CONFIG:Debug>:ketra::common>")
link_case(elsewhere ketra-cli PRIVATE "$<LINK_ONLY:ketra_processing>")
link_case(library   -         PRIVATE "$<BUILD_INTERFACE:ketra_common>")

file(REMOVE_RECURSE ${WORK_DIR})

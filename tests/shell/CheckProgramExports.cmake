# Fails unless the program exports the parameter entry Vvod_PAR as a function in its dynamic symbol
# table, where code loaded into the program finds it.
execute_process(COMMAND nm -D --defined-only ${PROGRAM} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm failed on ${PROGRAM}")
endif()
if(NOT out MATCHES "[0-9a-fA-F]+ T Vvod_PAR\n")
    message(FATAL_ERROR "Vvod_PAR is not exported by ${PROGRAM}:\n${out}")
endif()
message(STATUS "Vvod_PAR exported")

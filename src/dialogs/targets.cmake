# The dialog interface: everything the program asks of the user (numbered messages and questions,
# file choice, the start dialog, the protocol tables), implemented by the Qt dialogs of src/ui and by
# the tests' scripted dialogs. Headers only.
ketra_add_library(ketra_dialogs CORE
    PUBLIC ketra_protocol ketra_common)

# The texts of the numbered messages and questions, put into the interface's language by the core's
# translation hook.
ketra_add_library(ketra_messages CORE
    SOURCES MessageTexts.cpp
    PRIVATE ketra_common)

# The texts of the numbered messages and questions.
ketra_add_library(ketra_messages CORE
    SOURCES MessageTexts.cpp)

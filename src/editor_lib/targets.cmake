# The method text editor: the rich-text codec (Qt Gui, no widgets) as a library the tests link, and
# the plug-in with its window.
ketra_add_library(ketra_editor_lib
    SOURCES RtfReader.cpp RtfWriter.cpp MethodTextFile.cpp
    PUBLIC Qt6::Gui
    PRIVATE ketra_methods ketra_common)
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/windows/targets.cmake)
    include(${CMAKE_CURRENT_LIST_DIR}/windows/targets.cmake)
endif()

# The method text editor: the rich-text codec (Qt Gui, no widgets) as a library the tests link, and
# the plug-in with its window.
if(TARGET Qt6::Gui)
    add_library(ketra_editor_lib STATIC
        ${CMAKE_CURRENT_LIST_DIR}/RtfCodec.h
        ${CMAKE_CURRENT_LIST_DIR}/RtfReader.cpp
        ${CMAKE_CURRENT_LIST_DIR}/RtfWriter.cpp
        ${CMAKE_CURRENT_LIST_DIR}/MethodTextFile.h
        ${CMAKE_CURRENT_LIST_DIR}/MethodTextFile.cpp
        ${CMAKE_CURRENT_LIST_DIR}/EditorSession.h
        ${CMAKE_CURRENT_LIST_DIR}/EditorSession.cpp
        ${CMAKE_CURRENT_LIST_DIR}/Ruler.h
        ${CMAKE_CURRENT_LIST_DIR}/Ruler.cpp)
    add_library(ketra::editor_lib ALIAS ketra_editor_lib)
    set_target_properties(ketra_editor_lib PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_link_libraries(ketra_editor_lib PUBLIC ketra_core Qt6::Gui)
endif()
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/windows/targets.cmake)
    include(${CMAKE_CURRENT_LIST_DIR}/windows/targets.cmake)
endif()

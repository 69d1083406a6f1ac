# The method text editor without its window: the rich-text codec (Qt Gui, no widgets), the method
# text files and the editing session.
ketra_add_library(ketra_editor_lib
    SOURCES RtfReader.cpp RtfWriter.cpp MethodTextFile.cpp EditorSession.cpp Ruler.cpp TextPdf.cpp
    PUBLIC ketra_dialogs Qt6::Gui
    PRIVATE ketra_methods ketra_common)

# A document's session (open, save, close), the recent-files list, curve editing and the buffer
# loader.
ketra_add_library(ketra_document CORE
    SOURCES RecentList.cpp DocumentSession.cpp CurveEditing.cpp BufferLoader.cpp
    PUBLIC ketra_dialogs ketra_protocol
    PRIVATE ketra_report_lib)

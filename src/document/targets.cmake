# Qt-free part of the document windows.
target_sources(ketra_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/RecentList.cpp)
target_sources(ketra_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/DocumentSession.cpp)

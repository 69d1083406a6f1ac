# Qt-free part of the document windows.
target_sources(ketra_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/RecentList.cpp)
target_sources(ketra_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/DocumentSession.cpp)
target_sources(ketra_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ChartLogic.cpp)
target_sources(ketra_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/CurveEditing.cpp)
target_sources(ketra_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/BufferLoader.cpp)
target_sources(ketra_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ProtocolDataEntry.cpp)
# The chart widget belongs to ketra_ui (shared with the plug-ins).
if(TARGET ketra_ui)
    target_sources(ketra_ui PRIVATE
        ${CMAKE_CURRENT_LIST_DIR}/VoltammogramChart.h
        ${CMAKE_CURRENT_LIST_DIR}/VoltammogramChart.cpp)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/windows/targets.cmake)

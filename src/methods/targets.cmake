target_sources(ketra_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ElementTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MethodDevelopment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MethodLibrary.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MethodList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MethodRecord.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ShippedMethods.cpp)
include(${CMAKE_CURRENT_LIST_DIR}/windows/targets.cmake)

ketra_add_library(ketra_methods CORE
    SOURCES ElementTable.cpp ImportCheck.cpp MethodDevelopment.cpp MethodLibrary.cpp MethodList.cpp MethodRecord.cpp
            PeriodicTable.cpp ShippedMethods.cpp
    PUBLIC ketra_protocol)

include(${CMAKE_CURRENT_LIST_DIR}/windows/targets.cmake)

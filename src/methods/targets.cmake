ketra_add_library(ketra_methods CORE
    SOURCES ElementTable.cpp ImportCheck.cpp MethodDevelopment.cpp MethodLibrary.cpp MethodList.cpp MethodRecord.cpp
            PeriodicTable.cpp ShippedMethods.cpp
    PUBLIC ketra_protocol)

ketra_add_library(ketra_methods
    SOURCES ElementTable.cpp MethodDevelopment.cpp MethodLibrary.cpp MethodList.cpp MethodRecord.cpp
            ShippedMethods.cpp
    PUBLIC ketra_protocol)

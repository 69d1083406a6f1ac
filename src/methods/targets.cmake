ketra_add_library(ketra_methods CORE
    SOURCES AccuracyNorms.cpp AccuracyNormsEditor.cpp ElementTable.cpp ImportCheck.cpp MethodDevelopment.cpp MethodLibrary.cpp MethodList.cpp MethodRecord.cpp
            PeriodicTable.cpp SampleResult.cpp ShippedMethods.cpp
    PUBLIC ketra_protocol)

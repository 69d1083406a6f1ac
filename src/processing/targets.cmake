ketra_add_library(ketra_processing
    SOURCES PeakDetection.cpp StandardAdditions.cpp ClippedPeaks.cpp ElementResultFile.cpp
            ProcessingSession.cpp
    PUBLIC ketra_protocol)

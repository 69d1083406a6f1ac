ketra_add_library(ketra_processing CORE
    SOURCES PeakDetection.cpp StandardAdditions.cpp ClippedPeaks.cpp ResultQuality.cpp
            ElementResultFile.cpp ProcessingSession.cpp Smoothing.cpp ElementRanges.cpp
            ProcessingChoice.cpp
    PUBLIC ketra_protocol)

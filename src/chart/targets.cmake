# The arithmetic of the voltammogram chart, without the widget (src/ui): points drawn, rescale
# extents, zoom and move steps, marks and their drags, axis texts.
ketra_add_library(ketra_chart CORE
    SOURCES ChartLogic.cpp
    PUBLIC ketra_protocol)

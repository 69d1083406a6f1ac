# The training cell panel of the workstation.
ketra_add_library(ketra_simulator_windows AUTOMOC
    SOURCES TrainingCellDock.cpp
    PUBLIC ketra_simulator ketra_ui)

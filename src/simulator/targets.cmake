# The analyser simulator: a serial device backend like the termios one ("sim", "sim:speed=50,...").
# Programs register it at start with ketra::simulator::registerSimulatorBackend(). The training
# cell sets its solution from a protocol.
ketra_add_library(ketra_simulator CORE
    SOURCES AnalyserSimulator.cpp CellModel.cpp TrainingCell.cpp SimulatorBackend.cpp
    PUBLIC ketra_instrument_serial ketra_protocol)

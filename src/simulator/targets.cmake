# The analyser simulator: a serial device backend like the termios one ("sim", "sim:speed=50,...").
# Programs register it at start with ketra::simulator::registerSimulatorBackend().
ketra_add_library(ketra_simulator
    SOURCES AnalyserSimulator.cpp CellModel.cpp SimulatorBackend.cpp
    PUBLIC ketra_instrument_serial)

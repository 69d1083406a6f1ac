#pragma once
// The simulator as a serial device backend: after registerSimulatorBackend(), the device names
// "sim" and "sim:speed=50,seed=7,..." open an AnalyserSimulator on the process-wide defaultCell().
namespace ketra::simulator {

// Idempotent; called once at start by every program that offers the simulator.
void registerSimulatorBackend();

} // namespace ketra::simulator

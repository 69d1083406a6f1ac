#include "simulator/AnalyserSimulator.h"
namespace ketra::simulator {
SimCell::SimCell() : m_volume(10.0) {}
SimCell& defaultCell() { static SimCell cell; return cell; }
} // namespace ketra::simulator

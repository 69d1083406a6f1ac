#include "simulator/AnalyserSimulator.h"
namespace ketra::simulator {
struct AnalyserSimulator::Impl {};
bool parseSimOptions(std::string_view, SimOptions&, std::string*) { return true; }
AnalyserSimulator::AnalyserSimulator(const SimOptions& o, std::shared_ptr<SimCell> c) : d(new Impl), m_options(o), m_cell(std::move(c)) {}
AnalyserSimulator::~AnalyserSimulator() = default;
void AnalyserSimulator::close() {}
bool AnalyserSimulator::isOpen() const { return false; }
long AnalyserSimulator::write(const std::uint8_t*, std::size_t, int) { return -1; }
long AnalyserSimulator::read(std::uint8_t*, std::size_t) { return -1; }
long AnalyserSimulator::inputQueueLength() { return -1; }
bool AnalyserSimulator::purge(bool, bool) { return false; }
bool AnalyserSimulator::setRts(bool) { return false; }
bool AnalyserSimulator::cts(bool& on) { on = false; return false; }
unsigned AnalyserSimulator::waitEvent(unsigned, int) { return serial::kEventClosed; }
std::string AnalyserSimulator::lastError() const { return "not built yet"; }
void AnalyserSimulator::setCtsFlowControl(bool) {}
} // namespace ketra::simulator

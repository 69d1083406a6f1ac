#include "instrument/ZorvComm.h"
namespace ketra::instrument {
TZorvComm::TZorvComm(QObject* owner) : QObject(owner), m_points(new float[kPointStoreSize]) {}
TZorvComm::~TZorvComm() = default;
bool TZorvComm::OpenPort(int) { return false; }
void TZorvComm::ClosePort() {}
void TZorvComm::ResetBuffers() {}
bool TZorvComm::BeginExchange(int) { return false; }
bool TZorvComm::StartMeasurement(const InstrumentParams&, const RangeGainBlock&) { return false; }
bool TZorvComm::StopMeasurement() { return false; }
int TZorvComm::TakePoints(float*, int, int) { return 0; }
int TZorvComm::TakeConfig(float*) { return 0; }
void TZorvComm::setProgramDir(const std::filesystem::path&) {}
static TZorvComm* g_connection = nullptr;
void setInstrumentConnection(TZorvComm* c) { g_connection = c; }
TZorvComm* instrumentConnection() { return g_connection; }
int InstrumentOpen(int) { return 0; }
int InstrumentClose() { return 1; }
int InstrumentStart(const InstrumentParams&, const RangeGainBlock&) { return 0; }
int InstrumentTakePoints(float*, int, int) { return 0; }
int InstrumentTakeConfig(float*) { return 0; }
} // namespace ketra::instrument

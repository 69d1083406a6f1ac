#include "instrument/COMTransceiver.h"
#include <QTimer>
namespace ketra::instrument {
unsigned tickCount() { return 0; }
TCOMRTxThread::TCOMRTxThread(serial::SerialDevice* device, std::uint8_t* ring, Post post)
    : m_device(device), m_ring(ring), m_post(std::move(post)) {}
TCOMRTxThread::~TCOMRTxThread() = default;
bool TCOMRTxThread::start() { return false; }
void TCOMRTxThread::terminate() {}
void TCOMRTxThread::join() {}
int TCOMRTxThread::unread() const { return 0; }
void TCOMRTxThread::Execute() {}
void TCOMRTxThread::fillRing() {}
TCOMTransceiver::TCOMTransceiver(QObject* owner) : QObject(owner), m_ring(kRingSize), m_timer(new QTimer(this)) {}
TCOMTransceiver::~TCOMTransceiver() = default;
int TCOMTransceiver::Open(int) { return kOpenNoDevice; }
int TCOMTransceiver::OpenDevice(const std::string&) { return kOpenNoDevice; }
void TCOMTransceiver::Close() {}
long TCOMTransceiver::Write(const std::uint8_t*, std::size_t) { return 0; }
void TCOMTransceiver::SetRts(bool) {}
bool TCOMTransceiver::Cts() const { return false; }
int TCOMTransceiver::Available() const { return 0; }
int TCOMTransceiver::Read(std::uint8_t*, int) { return 0; }
void TCOMTransceiver::Purge() {}
void TCOMTransceiver::StartTimeOut(int) {}
bool TCOMTransceiver::TimeOutActive() const { return false; }
void TCOMTransceiver::deliver(quint64, int, unsigned) {}
} // namespace ketra::instrument

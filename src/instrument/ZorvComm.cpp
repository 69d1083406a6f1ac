#include "instrument/ZorvComm.h"

#include "common/Guarded.h"
#include "common/Translate.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <new>

namespace ketra::instrument {

namespace {

TZorvComm* g_connection = nullptr;

// A front end's failure must not leave the connection half way through a batch: it is logged, or,
// when the log is off or is what failed, written to the error stream.
template <typename Hook, typename... Args>
void callHook(const Hook& hook, const common::ErrorReport& report, Args&&... args)
{
    if (hook)
        common::guarded(report, [&] { hook(std::forward<Args>(args)...); });
}

} // namespace

TZorvComm::TZorvComm(QObject* owner) : TZorvComm(common::steadyClock(), owner) {}

TZorvComm::TZorvComm(common::Clock& clock, QObject* owner)
    : QObject(owner), m_points(new float[kPointStoreSize]()), m_clock(clock)
{
}

TZorvComm::~TZorvComm()
{
    if (m_transceiver) {
        finishStop();
        m_transceiver->Close();
    }
}

void TZorvComm::setProgramDir(const std::filesystem::path& dir)
{
    m_programDir = dir;
    m_programDirSet = true;
    if (m_transceiver)
        m_transceiver->setProgramDir(dir);
}

void TZorvComm::log(int level, const char* text)
{
    if (level < 0 || level > 7 || !LogLevels.test(static_cast<std::size_t>(level)) || !OnLog)
        return;
    callHook(OnLog, common::reportToStderr, std::string(text));
}

void TZorvComm::log(int level, const std::string& text)
{
    log(level, text.c_str());
}

common::ErrorReport TZorvComm::hookFailed()
{
    return [this](const std::string& text) {
        const std::string line = "Front End Error: " + text;
        if (OnLog && LogLevels.test(4))
            log(4, line);
        else
            common::reportToStderr(line);
    };
}

void TZorvComm::setRtsLogged(bool on)
{
    m_transceiver->SetRts(on);
    log(1, on ? "RTS set ON" : "RTS set OFF");
}

bool TZorvComm::OpenPort(int portNumber)
{
    if (!m_transceiver) {
        log(2, "Create COM Port Object");
        try {
            m_transceiver = std::make_unique<TCOMTransceiver>(m_clock);
        } catch (const std::exception&) {
            log(4, "Can't Create COM Port Object");
            return false;
        }
        if (m_programDirSet)
            m_transceiver->setProgramDir(m_programDir);
    } else {
        log(2, "COM Port Object already created");
    }
    // The hooks check that they belong to the current transceiver: one being disposed of may still
    // have a time-out or an event on its way.
    TCOMTransceiver* t = m_transceiver.get();
    t->OnRxChar = [this, t](unsigned tick) {
        if (t == m_transceiver.get())
            handleRxChar(tick);
    };
    t->OnTxEmpty = [this, t](unsigned tick) {
        if (t == m_transceiver.get())
            handleTxEmpty(tick);
    };
    t->OnCts = [this, t](unsigned tick, int code) {
        if (t == m_transceiver.get())
            handleCts(tick, code);
    };
    t->OnTimeOut = [this, t](unsigned tick) {
        if (t == m_transceiver.get())
            handleTimeOut(tick);
    };
    t->OnFailure = [this, t](unsigned, const std::string& reason) {
        if (t == m_transceiver.get())
            handleFailure(reason);
    };

    if (portNumber <= 0) {
        log(4, "Wrong COM Port Number");
        ClosePort();
        return false;
    }
    if (t->IsOpen()) {
        log(2, "COM Port already opened");
        return true;
    }
    const int result = t->Open(portNumber);
    if (result == kOpenOk) {
        log(2, "COM Port Opened");
        m_mode = ModeIdle;
        m_startWaiting = false;
        m_startFailed = false;
        m_fault = LineFault::None;
        m_faultDetail.clear();
        resetRunWatch();
        ResetBuffers();
        return true;
    }
    log(4, "COM Port Open Error!");
    static const char* const kReasons[] = {"CreateFile Falure", "Can't Read DCB", "Can't Write DCB",
                                           "Can't Write Time-Outs", "Can't Create Thread (Rx)"};
    if (result >= 1 && result <= 5)
        log(4, kReasons[result - 1]);
    ClosePort();
    return false;
}

void TZorvComm::ClosePort()
{
    if (!m_transceiver) {
        log(0, "COM Port Object already destroyed");
        return;
    }
    m_startWaiting = false;
    finishStop();
    m_transceiver->Close();
    // The call may come from inside one of the transceiver's own events: free it once that is done.
    m_transceiver.release()->deleteLater();
    log(0, "COM Port Closed & Destroyed");
}

void TZorvComm::ResetBuffers()
{
    m_linePos = 0;
    m_pointCount = 0;
    m_configCount = 0;
}

bool TZorvComm::BeginExchange(int mode)
{
    if (!m_transceiver) {
        log(4, "COM Port Closed!");
        return false;
    }
    m_mode = mode;
    m_linePos = 0;
    if (mode == ModeMeasure) {
        m_pointCount = 0;
        resetRunWatch();
    }
    if (mode == ModeConfig)
        m_configCount = 0;
    m_sent = false;
    if (m_transceiver->Cts())
        log(0, "CTS Unexpected ON");
    m_transceiver->StartTimeOut(kCtsTimeOutMs);
    setRtsLogged(true);
    return true;
}

bool TZorvComm::StartMeasurement(const serial::InstrumentParams& params, const serial::RangeGainBlock& block)
{
    m_startFailed = false;
    m_startWaiting = false;
    resetRunWatch();
    if (m_transceiver && !m_transceiver->IsOpen()) {
        // The port failed after it was opened (the device went while nothing was under way): no
        // start can reach the analyser, and the run is told why.
        const std::string why = m_fault == LineFault::DeviceGone ? m_faultDetail : m_transceiver->lastError();
        m_startFailed = true;
        setFault(LineFault::DeviceGone, why);
        return true;
    }
    m_fault = LineFault::None;
    m_faultDetail.clear();
    m_paramBlock = serial::encodeParameterBlock(params);
    m_rangeGain = block;
    // The handshake needs a rise of CTS. While a stop is still going out, or the analyser still
    // holds CTS from the exchange before, raising RTS now would bring none: the analyser would
    // never hear of this start, or never of the stop. The start waits until both are over.
    if (m_transceiver && (m_mode == ModeStop || m_transceiver->Cts())) {
        m_startWaiting = true;
        beginWaitingStart();
        return true;
    }
    m_mode = ModeIdle;
    ResetBuffers();
    return BeginExchange(ModeMeasure);
}

bool TZorvComm::StopMeasurement()
{
    // A start still waiting for the analyser is given up with the run it was for.
    m_startWaiting = false;
    m_mode = ModeIdle;
    return BeginExchange(ModeStop);
}

void TZorvComm::beginWaitingStart()
{
    if (!m_startWaiting || !m_transceiver)
        return;
    if (m_mode == ModeStop)
        return; // the stop's own handshake and its end come first
    if (m_transceiver->Cts()) {
        if (!m_transceiver->TimeOutActive())
            m_transceiver->StartTimeOut(kCtsTimeOutMs);
        return;
    }
    m_startWaiting = false;
    m_mode = ModeIdle;
    ResetBuffers();
    BeginExchange(ModeMeasure);
}

int TZorvComm::TakePoints(float* dest, int startIndex, int capacity)
{
    int n = m_pointCount;
    if (!dest || startIndex < 0)
        n = 0;
    else if (capacity >= 0)
        n = std::min(n, std::max(0, capacity - startIndex)) & ~1;
    if (n > 0)
        std::copy(m_points.get(), m_points.get() + n, dest + startIndex);
    m_pointCount = 0;
    return n;
}

int TZorvComm::TakeConfig(float* dest)
{
    const int n = dest ? m_configCount : 0;
    std::copy(m_config.begin(), m_config.begin() + n, dest);
    m_configCount = 0;
    return n;
}

float TZorvComm::decodeAt(int signIndex)
{
    const float v = serial::decodeRecordNumber(m_line.data() + signIndex);
    m_linePos = 0;
    return v;
}

void TZorvComm::handleCts(unsigned, int code)
{
    if (!m_transceiver) {
        log(4, "Unexpected EXIT");
        return;
    }
    log(0, code == kRxCtsOn ? "CTS Toggle.. ON" : "CTS Toggle.. OFF");
    if (m_sent || m_mode == ModeIdle || !m_transceiver->Cts()) {
        beginWaitingStart();
        return;
    }
    setRtsLogged(false);
    const auto command = static_cast<std::uint8_t>(m_mode);
    m_transceiver->Write(&command, 1);
    m_sent = true;
    if (m_mode == ModeStop) {
        ResetBuffers();
        m_transceiver->Purge();
    } else if (m_mode == ModeMeasure) {
        m_transceiver->Write(m_paramBlock.data(), m_paramBlock.size());
        m_transceiver->Write(m_rangeGain.data(), m_rangeGain.size());
    }
}

void TZorvComm::handleTimeOut(unsigned)
{
    if (!m_transceiver)
        return;
    log(4, "CTS TIME-OUT!");
    if (m_startWaiting || (m_mode == ModeMeasure && !m_sent)) {
        m_startFailed = true;
        std::string why;
        if (!m_transceiver->HasModemLines(&why))
            setFault(LineFault::NoModemLines, why);
        else
            setFault(LineFault::NoCts);
    }
    m_startWaiting = false;
    setRtsLogged(false);
    callHook(OnFault, hookFailed());
    m_mode = ModeIdle;
}

void TZorvComm::handleTxEmpty(unsigned)
{
    if (!m_transceiver) {
        log(4, "Unexpected EXIT");
        return;
    }
    log(6, "Sended..");
    // Only the stop command's own end ends the stop: the queue may have run empty of the exchange
    // before it after the stop began.
    if (m_mode == ModeStop && m_sent) {
        m_transceiver->Purge();
        m_mode = ModeIdle;
        beginWaitingStart();
    }
}

void TZorvComm::handleRxChar(unsigned)
{
    TCOMTransceiver* t = m_transceiver.get();
    if (!t || !t->IsOpen() || t->Available() == 0)
        return;

    std::uint8_t chunk[512];
    if (m_mode == ModeMeasure) {
        for (int got; (got = t->Read(chunk, sizeof chunk)) > 0;)
            for (int i = 0; i < got; ++i)
                takeMeasureByte(chunk[i]);
        if (m_badSinceMs >= 0 && m_fault == LineFault::None && m_clock.millis() - m_badSinceMs >= kGarbageMs)
            setFault(LineFault::Garbage);
        if (m_pointCount > 0)
            callHook(OnPoints, hookFailed());
        return;
    }

    if (m_mode == ModeConfig) {
        if (m_linePos > 7) {
            log(4, "Unexpected Incoming!");
            callHook(OnFault, hookFailed());
            m_mode = ModeIdle;
        }
        for (int got; (got = t->Read(chunk, sizeof chunk)) > 0;) {
            for (int i = 0; i < got; ++i) {
                const std::uint8_t b = chunk[i];
                if (m_linePos < kLineBufferSize)
                    m_line[m_linePos] = b;
                if (m_linePos >= 6 && m_linePos < kLineBufferSize && b == '\n') {
                    const float v = decodeAt(m_linePos - 6);
                    log(6, serial::formatLogReal(v));
                    if (m_configCount < kConfigValues)
                        m_config[m_configCount++] = v;
                    if (m_configCount == kConfigValues) {
                        log(6, "Read CFG Finished..");
                        m_mode = ModeIdle;
                        callHook(OnConfigRead, hookFailed());
                    }
                } else if (m_linePos < kLineBufferSize) {
                    ++m_linePos;
                }
            }
        }
        return;
    }

    log(4, "Unexpected Incoming!");
    if (m_mode == ModeStop) {
        // The analyser is still sending the run that is being stopped: drop that data but keep the
        // stop going, or the stop would be lost exactly when it is needed.
        t->Purge();
        return;
    }
    setRtsLogged(false);
    t->Purge();
    m_mode = ModeIdle;
}

namespace {

// From byte 16 on a record holds its running number and trailer, which may be any bytes. When the
// frame's last bytes there are the beginning of "START  " or "STOP   ", the record may have been cut
// short by one of them: the frame is held until that is known.
bool tailMayBeRecordText(const std::uint8_t* frame, int len)
{
    for (int k = 16; k < std::min(len, int(serial::kPointRecordSize)); ++k) {
        const int n = len - k;
        if (n < 7 && (std::memcmp(frame + k, serial::kStartRecord, std::size_t(n)) == 0 ||
                      std::memcmp(frame + k, serial::kStopRecord, std::size_t(n)) == 0))
            return true;
    }
    return false;
}

} // namespace

void TZorvComm::takeMeasureByte(std::uint8_t b)
{
    if (m_linePos >= kLineBufferSize)
        m_linePos = 0;
    m_line[m_linePos++] = b;
    const int len = m_linePos;
    const bool start = len >= 7 && std::memcmp(m_line.data() + len - 7, serial::kStartRecord, 7) == 0;
    const bool stop = !start && len >= 7 && std::memcmp(m_line.data() + len - 7, serial::kStopRecord, 7) == 0;
    // START and STOP end whatever came before them. A record cut short only in its number or trailer
    // still has whole X and Y fields and is taken; anything shorter is a damaged record.
    if (start || stop) {
        const int before = len - 7;
        if (before >= 16 && serial::recordPrefixPlausible(m_line.data(), std::size_t(std::min(before, 21))))
            takePoint();
        else if (before > 0)
            dropBytes(before);
        m_linePos = 0;
        recordIntact();
        if (start) {
            log(6, ">> START <<");
            m_pointCount = 0;
            m_runPoints = 0;
            callHook(OnStart, hookFailed());
        } else {
            log(6, ">> STOP <<");
            // The rest of the batch is still read as records; blanks after STOP start a record afresh.
            m_mode = ModeIdle;
            m_stopSeen = true;
            if (m_runPoints == 0 && m_fault == LineFault::None)
                setFault(LineFault::EmptyRun);
            callHook(OnStop, hookFailed());
        }
        return;
    }
    if (len > int(serial::kPointRecordSize)) {
        // A record held for its tail: the tail was no START or STOP after all. The record stands and
        // the bytes after it begin the next one.
        if (tailMayBeRecordText(m_line.data(), len))
            return;
        // At most five: the held tail begins inside the record and is shorter than START or STOP.
        std::array<std::uint8_t, 8> rest{};
        const int n = std::min(len - int(serial::kPointRecordSize), int(rest.size()));
        std::memcpy(rest.data(), m_line.data() + serial::kPointRecordSize, std::size_t(n));
        takePoint();
        for (int i = 0; i < n; ++i)
            takeMeasureByte(rest[std::size_t(i)]);
        return;
    }
    if (!serial::recordPrefixPlausible(m_line.data(), std::size_t(len))) {
        // A lost or garbled byte: drop from the front until what is left can begin a record.
        int k = 1;
        while (k < len && !serial::recordPrefixPlausible(m_line.data() + k, std::size_t(len - k)))
            ++k;
        std::memmove(m_line.data(), m_line.data() + k, std::size_t(len - k));
        m_linePos = len - k;
        dropBytes(k);
        return;
    }
    if (len == int(serial::kPointRecordSize) && !tailMayBeRecordText(m_line.data(), len))
        takePoint();
}

void TZorvComm::takePoint()
{
    const float x = decodeAt(0);
    const float y = decodeAt(7);
    recordIntact();
    if (++m_runPoints > kRunPointLimit) {
        if (m_fault == LineFault::None)
            setFault(LineFault::Overflow);
    } else if (m_pointCount + 2 <= kPointStoreSize) {
        m_points[m_pointCount++] = x;
        m_points[m_pointCount++] = y;
    }
    const unsigned number = (unsigned(m_line[16]) << 8) | m_line[17];
    log(6, serial::formatLogReal(x) + ", " + serial::formatLogReal(y) + ": " + std::to_string(number));
    m_linePos = 0;
}

void TZorvComm::dropBytes(int)
{
    if (m_inSync) {
        ++m_damaged;
        m_inSync = false;
    }
    if (m_badSinceMs < 0)
        m_badSinceMs = m_clock.millis();
}

void TZorvComm::recordIntact()
{
    m_inSync = true;
    m_badSinceMs = -1;
}

void TZorvComm::resetRunWatch()
{
    m_damaged = 0;
    m_inSync = true;
    m_stopSeen = false;
    m_runPoints = 0;
    m_badSinceMs = -1;
}

void TZorvComm::setFault(LineFault fault, std::string detail)
{
    m_fault = fault;
    m_faultDetail = std::move(detail);
    log(4, "LINE FAULT: " + faultText(false));
}

void TZorvComm::handleFailure(const std::string& reason)
{
    m_startWaiting = false;
    m_mode = ModeIdle;
    setFault(LineFault::DeviceGone, reason);
}

std::string TZorvComm::faultText(bool shown) const
{
    const std::string port =
        m_transceiver && !m_transceiver->deviceName().empty() ? m_transceiver->deviceName() : std::string("?");
    const std::string detail = m_faultDetail.empty() ? std::string() : " (" + m_faultDetail + ")";
    auto text = [shown](const char* source, std::initializer_list<std::string_view> values) {
        return common::fillText(shown ? common::trText("TZorvComm", source) : std::string(source), values);
    };
    switch (m_fault) {
    case LineFault::None:
        return {};
    case LineFault::DeviceGone:
        return text(
            KETRA_TRANSLATE_NOOP("TZorvComm", "Связь с анализатором прервана: порт %1 больше не доступен%2."),
            {port, detail});
    case LineFault::NoModemLines:
        return text(KETRA_TRANSLATE_NOOP(
                        "TZorvComm", "У порта %1 нет линий RTS/CTS, анализатор не может принять команду%2."),
                    {port, detail});
    case LineFault::NoCts:
        return text(KETRA_TRANSLATE_NOOP("TZorvComm", "Анализатор не отвечает: нет сигнала CTS на порту %1."),
                    {port});
    case LineFault::Garbage:
        return text(
            KETRA_TRANSLATE_NOOP(
                "TZorvComm", "С порта %1 приходят данные, но ни одной верной записи анализатора за %2 с."),
            {port, std::to_string(kGarbageMs / 1000)});
    case LineFault::EmptyRun:
        return text(KETRA_TRANSLATE_NOOP("TZorvComm",
                                         "Анализатор закончил развертку (STOP), не передав ни одной точки."),
                    {});
    case LineFault::Overflow:
        return text(KETRA_TRANSLATE_NOOP("TZorvComm",
                                         "Анализатор передал больше точек, чем вмещает одно измерение (%1)."),
                    {std::to_string(kRunPointLimit)});
    }
    return {};
}

void TZorvComm::finishStop()
{
    TCOMTransceiver* t = m_transceiver.get();
    if (!t || !t->IsOpen() || m_mode != ModeStop)
        return;
    if (!m_sent) {
        // Without modem lines no handshake can come: the stop cannot be handed over.
        if (!t->HasModemLines()) {
            m_mode = ModeIdle;
            return;
        }
        const auto deadline = m_clock.now() + std::chrono::milliseconds(kCtsTimeOutMs);
        while (m_mode == ModeStop && !t->Cts() && m_clock.now() < deadline)
            m_clock.sleepFor(std::chrono::milliseconds(2));
        if (m_mode != ModeStop)
            return; // the handshake's own time-out gave the stop up
        if (!t->Cts()) {
            log(4, "CTS TIME-OUT!");
            setRtsLogged(false);
            m_mode = ModeIdle;
            return;
        }
        setRtsLogged(false);
        const std::uint8_t command = ModeStop;
        t->Write(&command, 1);
        m_sent = true;
    }
    t->Drain(4 * kCtsTimeOutMs);
    log(6, "Sended..");
    m_mode = ModeIdle;
}

// ---------------------------------------------------------------------------------------------
// Module functions on the program's one connection

void setInstrumentConnection(TZorvComm* connection)
{
    g_connection = connection;
}

TZorvComm* instrumentConnection()
{
    return g_connection;
}

int InstrumentOpen(int portNumber)
{
    return g_connection && g_connection->OpenPort(portNumber) ? 1 : 0;
}

int InstrumentClose()
{
    if (g_connection)
        g_connection->ClosePort();
    return 1;
}

int InstrumentStart(const serial::InstrumentParams& params, const serial::RangeGainBlock& block)
{
    return g_connection && g_connection->StartMeasurement(params, block) ? 1 : 0;
}

int InstrumentTakePoints(float* dest, int startIndex, int capacity)
{
    return g_connection ? g_connection->TakePoints(dest, startIndex, capacity) : 0;
}

int InstrumentTakeConfig(float* dest)
{
    return g_connection ? g_connection->TakeConfig(dest) : 0;
}

} // namespace ketra::instrument

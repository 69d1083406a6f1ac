/*
 * Simulates the analyser behind a serial port. A background thread takes the host's written bytes
 * and RTS changes at line speed, decodes the commands, runs the measurement phases, and sends back
 * configuration lines and sweep records. All state lives in Impl under one mutex: host calls queue
 * items and wake the thread through simCv. The thread's step handles everything due by now, wakes
 * host waiters through hostCv, and sleeps until the next due time. Every duration is divided by
 * the speed option.
 */
#include "simulator/AnalyserSimulator.h"

#include "common/Guarded.h"
#include "instrument/serial/WireEncoding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <chrono>
#include <cstring>
#include <optional>
#include <sstream>

namespace ketra::simulator {

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// At 9600 baud each byte takes about 1.04 ms; byteSeconds divides this by the speed.
constexpr double kByteSeconds = 10.0 / 9600.0; // start bit, 8 data bits, stop bit
// Shortest time between a command and the first byte of its answer, in real time whatever the
// speed: a host purges its input right after sending, and an answer must not beat that purge.
constexpr double kMinAnswerSeconds = 0.010;
constexpr double kAnswerSeconds = 0.030; // the analyser's own reaction time
// The configuration answer comes after the analyser's own reaction time, which the speed-up of the
// run's time scale does not shorten: a host under load may take that long to purge its input.
constexpr double kConfigAnswerSeconds = kAnswerSeconds;

Clock::duration toDuration(double seconds)
{
    return std::chrono::duration_cast<Clock::duration>(Seconds(seconds));
}

// Negative: no limit.
Clock::time_point deadlineAfter(const common::Clock& clock, int timeoutMs)
{
    // Time_point::max makes a wait end only when its predicate holds or the device is closed.
    return timeoutMs < 0 ? Clock::time_point::max() : clock.now() + std::chrono::milliseconds(timeoutMs);
}

bool parseBool(std::string_view v, bool& out)
{
    // Any other text, including an empty value or a different case such as "On", is rejected and
    // leaves out unchanged.
    if (v == "on" || v == "1" || v == "yes" || v == "true") {
        out = true;
        return true;
    }
    if (v == "off" || v == "0" || v == "no" || v == "false") {
        out = false;
        return true;
    }
    return false;
}

bool parseDouble(std::string_view v, double& out)
{
    const auto res = std::from_chars(v.data(), v.data() + v.size(), out);
    // The whole value must be a number: for "1.5x" from_chars stops before the end, so parsing
    // fails. Leading spaces or a plus sign are not accepted either.
    return res.ec == std::errc() && res.ptr == v.data() + v.size();
}

} // namespace

// Each option is written to out as soon as it is read, so options before a failing one stay set.
// Empty items, as in "speed=2,,seed=1", are skipped. Example: "speed=20,pacing=off" sets speed 20
// and turns pacing off.
bool parseSimOptions(std::string_view options, SimOptions& out, std::string* error)
{
    auto bad = [&](std::string why) {
        if (error)
            *error = std::move(why);
        return false;
    };
    while (!options.empty()) {
        const auto comma = options.find(',');
        const std::string_view item = options.substr(0, comma);
        options = comma == std::string_view::npos ? std::string_view{} : options.substr(comma + 1);
        if (item.empty())
            continue;
        const auto eq = item.find('=');
        if (eq == std::string_view::npos)
            return bad("option without value: " + std::string(item));
        const std::string_view key = item.substr(0, eq);
        const std::string_view value = item.substr(eq + 1);
        double number = 0;
        if (key == "speed") {
            // The test !(number > 0) also rejects NaN, so the speed ends up greater than 0 and at
            // most one million.
            if (!parseDouble(value, number) || !(number > 0) || number > 1e6)
                return bad("speed must be a positive number");
            out.speed = number;
        } else if (key == "seed") {
            std::uint32_t seed = 0;
            const auto res = std::from_chars(value.data(), value.data() + value.size(), seed);
            if (res.ec != std::errc() || res.ptr != value.data() + value.size())
                return bad("seed must be a whole number");
            out.seed = seed;
        } else if (key == "pacing") {
            if (!parseBool(value, out.pacing))
                return bad("pacing must be on or off");
        } else if (key == "present") {
            if (!parseBool(value, out.present))
                return bad("present must be on or off");
        } else if (key == "noise") {
            if (!parseDouble(value, number) || number < 0)
                return bad("noise must be a number of at least 0");
            out.noise = number;
        } else if (key == "ctsdelay") {
            if (!parseDouble(value, number) || number < 0 || number > 60000)
                return bad("ctsdelay must be milliseconds");
            out.ctsDelayMs = number;
        } else {
            return bad("unknown option: " + std::string(key));
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

struct AnalyserSimulator::Impl {
    // One thing the host did: either an RTS change or a written block. taken counts the bytes
    // already given to the analyser, and at is the write time, before which pacing cannot deliver
    // the block's first byte.
    struct HostItem {
        bool isRts = false;
        bool rts = false;
        std::vector<std::uint8_t> bytes;
        std::size_t taken = 0;
        Clock::time_point at;
    };

    SimOptions opt;
    std::shared_ptr<SimCell> cell;
    common::Clock* clock = nullptr;
    // The host changed something the analyser's thread must look at.
    bool hostMoved = false;
    // The time of the last step and what it left due next.
    std::optional<Clock::time_point> steppedAt;
    std::optional<Clock::time_point> nextDue;

    mutable std::mutex m;
    std::condition_variable simCv;
    std::condition_variable hostCv;
    bool closed = false;
    bool stopThread = false;
    bool ctsFlow = false;
    bool hostRts = false; // as last set, ahead of what the analyser has taken in
    std::string error;

    // Host to analyser, in the order the host did things.
    std::deque<HostItem> fromHost;
    // The time the last host byte finished arriving under pacing. The next byte cannot finish
    // earlier than one byte time after it.
    Clock::time_point lineFree{};
    // Set by each write and cleared, with a TxEmpty event, once fromHost holds no written block.
    bool txBusy = false;

    // Modem lines as the analyser sees and drives them.
    bool rts = false;
    bool cts = false;
    // The CTS level the analyser will show next and when. It follows RTS after the ctsdelay
    // option, scaled by speed.
    std::optional<std::pair<Clock::time_point, bool>> ctsChange;

    // Analyser to host.
    std::deque<std::uint8_t> outgoing;
    std::deque<std::uint8_t> toHost;
    Clock::time_point nextOutByte{};
    // Event bits raised by step and not yet taken by waitEvent.
    unsigned pending = 0;
    int hostWaiters = 0; // callers inside waitEvent
    std::uint64_t sent = 0;
    std::optional<Clock::time_point> configDue;

    // Command reader.
    bool preamble = false;
    // The command whose payload is being collected, or -1 when none; collectNeed is that payload's
    // length.
    int collectCmd = -1;
    std::size_t collectNeed = 0;
    std::vector<std::uint8_t> collected;
    std::vector<int> commands;
    std::array<std::uint8_t, 32> display{};

    // The run.
    State state = State::Idle;
    SimMeasurement meas;
    bool measured = false;
    Clock::time_point runStart{};
    double t1 = 0, t2 = 0, t3 = 0; // real seconds from the start
    std::vector<std::array<double, 2>> curve;
    std::size_t nextPoint = 0;
    double pointSeconds = 0; // real
    Clock::time_point sweepStart{};
    std::uint16_t pointNumber = 0;
    std::uint32_t runCount = 0;

    std::thread thread;

    // Example: at speed 2 a byte takes about 0.52 ms.
    double byteSeconds() const { return kByteSeconds / opt.speed; }

    void queueOut(const std::uint8_t* data, std::size_t n, Clock::time_point now)
    {
        // When the line is idle the first new byte starts now, not at a past time that would
        // release a burst of catch-up bytes at once.
        if (outgoing.empty() && nextOutByte < now)
            nextOutByte = now;
        outgoing.insert(outgoing.end(), data, data + n);
    }

    // Drops both the unsent answer and a configuration reply not yet due. Bytes already in toHost
    // stay there for the host.
    void stopRun()
    {
        state = State::Idle;
        outgoing.clear();
        configDue.reset();
    }

    void startRun(const std::uint8_t* payload, Clock::time_point now)
    {
        // The payload holds eight instrument reals of four bytes each, then the range and gain
        // codes at bytes 33 and 34; the 40-byte payload of command 1 covers them all.
        float p[8];
        for (int i = 0; i < 8; ++i)
            p[i] = serial::decodeInstrumentReal(payload + 4 * i);
        meas = {};
        meas.endMv = p[0];
        meas.startMv = p[1];
        meas.rateMvS = p[2];
        meas.cleaningMv = p[3];
        meas.acAmplitude = p[4];
        // Negative phase durations count as zero.
        meas.cleaningS = std::max(0.0f, p[5]);
        meas.accumulationS = std::max(0.0f, p[6]);
        meas.restS = std::max(0.0f, p[7]);
        meas.range = serial::rangeFromCode(payload[33]);
        meas.gain = serial::gainFromCode(payload[34]);
        measured = true;

        // stopRun comes after the parameters are read, so a new start cancels any run in progress
        // and any answer still queued.
        stopRun();
        state = State::Cleaning;
        runStart = now;
        t1 = meas.cleaningS / opt.speed;
        t2 = (meas.cleaningS + meas.accumulationS) / opt.speed;
        // Example: at speed 1, with cleaning 5 s, accumulation 10 s and rest 2 s, the phases end
        // at 5, 15 and 17 s. With all three at zero the sweep still waits 30 ms, or at high speed
        // at least 10 ms, so the answer cannot beat the host's purge.
        t3 = std::max((meas.cleaningS + meas.accumulationS + meas.restS) / opt.speed,
                      std::max(kMinAnswerSeconds, kAnswerSeconds / opt.speed));
        curve.clear();
        nextPoint = 0;
        pointNumber = 0;
    }

    void execute(int cmd, Clock::time_point now)
    {
        // Every executed command is recorded for commandsTaken.
        commands.push_back(cmd);
        switch (cmd) {
        case 0: stopRun(); break;
        case 1: startRun(collected.data(), now); break;
        // Command 2 keeps at most the first 32 payload bytes as the display lines.
        case 2: std::copy_n(collected.begin(), std::min<std::size_t>(32, collected.size()), display.begin()); break;
        case 3:
            // The answer waits in configDue until step reaches that time.
            configDue = now + toDuration(kConfigAnswerSeconds);
            break;
        default: break;
        }
    }

    void beginCollect(int cmd, std::size_t need, Clock::time_point now)
    {
        collectCmd = cmd;
        collectNeed = need;
        collected.clear();
        // A command with no payload, such as 0x03 without RTS, runs at once.
        if (need == 0) {
            collectCmd = -1;
            execute(cmd, now);
        }
    }

    // The program lowers RTS before its command byte; the exchange library keeps RTS raised and
    // sends a 0x00 first, then the command and a payload in which 0x00 is data, not a command.
    void onByte(std::uint8_t b, Clock::time_point now)
    {
        if (collectCmd >= 0) {
            collected.push_back(b);
            if (collected.size() >= collectNeed) {
                const int cmd = collectCmd;
                collectCmd = -1;
                // Finishing a payload also ends the RTS preamble, so the next command under RTS
                // needs a new 0x00 first.
                preamble = false;
                execute(cmd, now);
            }
            return;
        }
        if (rts) {
            if (!preamble) {
                // Before the preamble, every byte other than 0x00 is ignored.
                preamble = b == 0x00;
                return;
            }
            switch (b) {
            // Repeated 0x00 bytes keep the preamble, and an unknown byte drops it. Under RTS, 0x03
            // carries 32 payload bytes; without RTS it carries none.
            case 0x00: break;
            case 0x01: beginCollect(1, 40, now); break;
            case 0x02: beginCollect(2, 32, now); break;
            case 0x03: beginCollect(3, 32, now); break;
            default: preamble = false; break;
            }
            return;
        }
        // Without RTS only 0x00 (stop), 0x01 (start, 40 bytes) and 0x03 act; 0x02 and all other
        // bytes are dropped.
        switch (b) {
        case 0x00: execute(0, now); break;
        case 0x01: beginCollect(1, 40, now); break;
        case 0x03: beginCollect(3, 0, now); break;
        default: break;
        }
    }

    void onRts(bool on, Clock::time_point now)
    {
        if (on && !rts) {
            // A new exchange: whatever was half received belongs to an abandoned one.
            collectCmd = -1;
            preamble = false;
        } else if (!on && rts && preamble && collectCmd < 0) {
            // A lone 0x00 under RTS (the exchange library opening or closing): stop.
            commands.push_back(0);
            stopRun();
            preamble = false;
        }
        rts = on;
        // Every RTS change, even a repeated level, schedules CTS to follow after ctsdelay
        // milliseconds divided by speed. A newer change replaces one not yet shown.
        ctsChange = std::make_pair(now + toDuration(opt.ctsDelayMs / 1000.0 / opt.speed), on);
    }

    // Everything that is due by `now`; returns when the next thing falls due.
    std::optional<Clock::time_point> step(Clock::time_point now)
    {
        // consider keeps the earliest due time seen during this step, which becomes the step's
        // return value.
        std::optional<Clock::time_point> next;
        auto consider = [&](Clock::time_point t) {
            if (!next || t < *next)
                next = t;
        };

        // Host items are handled strictly in order, so an RTS change queued behind a block waits
        // until every byte of that block has arrived.
        while (!fromHost.empty()) {
            HostItem& item = fromHost.front();
            if (item.isRts) {
                // When the analyser is not present, RTS is still tracked, but bytes are swallowed
                // unread and CTS never follows RTS.
                if (opt.present)
                    onRts(item.rts, now);
                else
                    rts = item.rts;
                fromHost.pop_front();
                continue;
            }
            bool waiting = false;
            while (item.taken < item.bytes.size()) {
                if (opt.pacing) {
                    // Example: at speed 1, a 3-byte block written at time t on a free line arrives
                    // at t+1.04, t+2.08 and t+3.13 ms.
                    const auto done = std::max(lineFree, item.at) + toDuration(byteSeconds());
                    if (done > now) {
                        consider(done);
                        waiting = true;
                        break;
                    }
                    lineFree = done;
                }
                const std::uint8_t b = item.bytes[item.taken++];
                if (opt.present)
                    onByte(b, now);
            }
            if (waiting)
                break;
            fromHost.pop_front();
        }
        if (ctsChange) {
            if (ctsChange->first <= now) {
                // The event is raised only when the level actually changes.
                if (cts != ctsChange->second) {
                    cts = ctsChange->second;
                    pending |= serial::kEventCtsChange;
                }
                ctsChange.reset();
            } else {
                consider(ctsChange->first);
            }
        }

        // An RTS item left in the queue does not keep the transmitter busy.
        const bool bytesLeft =
            std::any_of(fromHost.begin(), fromHost.end(), [](const HostItem& i) { return !i.isRts; });
        if (txBusy && !bytesLeft) {
            txBusy = false;
            pending |= serial::kEventTxEmpty;
        }

        if (configDue) {
            if (*configDue <= now) {
                configDue.reset();
                // The answer is nine lines, one per value, taken from the last start's parameters.
                // Before any start, they are the defaults of SimMeasurement.
                const float values[9] = {float(meas.endMv),     float(meas.startMv),    float(meas.rateMvS),
                                         float(meas.cleaningMv), float(meas.acAmplitude), float(meas.cleaningS),
                                         float(meas.accumulationS), float(meas.restS), float(meas.range)};
                for (float v : values) {
                    const auto line = serial::encodeConfigLine(v);
                    queueOut(line.data(), line.size(), now);
                }
            } else {
                consider(*configDue);
            }
        }

        if (state != State::Idle) {
            const double elapsed = Seconds(now - runStart).count();
            // Several phases can pass in one step, so a late step can move straight from Cleaning
            // to Sweep.
            if (state == State::Cleaning && elapsed >= t1) {
                state = State::Accumulation;
                // What deposits is what the cell holds while accumulating.
                curve = simulateSweep(meas, cell->concentrations(), opt.seed + runCount++, opt.noise);
                const double sweepSeconds =
                    meas.rateMvS != 0 ? std::fabs(meas.endMv - meas.startMv) / std::fabs(meas.rateMvS) : 0.0;
                pointSeconds = curve.size() > 1 ? sweepSeconds / (curve.size() - 1) / opt.speed : 0.0;
            }
            if (state == State::Accumulation && elapsed >= t2)
                state = State::Rest;
            if (state == State::Rest && elapsed >= t3) {
                state = State::Sweep;
                // The sweep is timed from the planned end of rest, not from this step, so a late
                // step does not shift the points.
                sweepStart = runStart + toDuration(t3);
                queueOut(reinterpret_cast<const std::uint8_t*>(serial::kStartRecord), 7, now);
            }
            if (state == State::Sweep) {
                while (nextPoint < curve.size()) {
                    const auto due = sweepStart + toDuration(pointSeconds * nextPoint);
                    if (due > now) {
                        consider(due);
                        break;
                    }
                    const auto& pt = curve[nextPoint++];
                    // A point record carries the current as X and the potential as Y.
                    const auto record = serial::encodePointRecord(pt[1], pt[0], ++pointNumber);
                    queueOut(record.data(), record.size(), now);
                }
                // An empty curve gives the start record followed straight away by the stop record.
                if (nextPoint >= curve.size()) {
                    queueOut(reinterpret_cast<const std::uint8_t*>(serial::kStopRecord), 7, now);
                    state = State::Idle;
                }
            } else {
                // Outside the sweep, the thread next wakes at the end of the current phase.
                consider(runStart + toDuration(state == State::Cleaning ? t1 : state == State::Accumulation ? t2 : t3));
            }
        }

        std::size_t moved = 0;
        if (opt.pacing) {
            const auto byteTime = toDuration(byteSeconds());
            // Under pacing only the bytes whose time has come move to toHost, one byte time apart;
            // without pacing everything moves at once.
            while (!outgoing.empty() && nextOutByte <= now) {
                toHost.push_back(outgoing.front());
                outgoing.pop_front();
                nextOutByte += byteTime;
                ++moved;
            }
            if (!outgoing.empty())
                consider(nextOutByte);
        } else {
            moved = outgoing.size();
            toHost.insert(toHost.end(), outgoing.begin(), outgoing.end());
            outgoing.clear();
        }
        if (moved) {
            sent += moved;
            // RxChar is only a hint: waitEvent reports it from the bytes waiting in toHost.
            pending |= serial::kEventRxChar;
        }
        if (pending)
            hostCv.notify_all();
        return next;
    }

    void run()
    {
        std::unique_lock lock(m);
        while (!stopThread) {
            // hostMoved is cleared under the lock before stepping, so a host call made while the
            // thread waits sets it again and ends the wait.
            hostMoved = false;
            const auto now = clock->now();
            const auto next = step(now);
            // steppedAt and nextDue let caughtUpWith tell whether the thread has handled
            // everything up to a given time.
            steppedAt = now;
            nextDue = next;
            if (stopThread)
                break;
            // With nothing due, the thread waits only for a host call or for close.
            clock->waitUntil(simCv, lock, next.value_or(Clock::time_point::max()),
                             [this] { return stopThread || hostMoved; });
        }
    }
};

AnalyserSimulator::AnalyserSimulator(const SimOptions& options, std::shared_ptr<SimCell> cell, common::Clock& clock)
    : d(std::make_unique<Impl>()), m_options(options), m_cell(cell ? std::move(cell) : std::make_shared<SimCell>())
{
    d->clock = &clock;
    // A speed that is zero, negative or NaN becomes 1, since every duration is divided by it.
    if (!(m_options.speed > 0))
        m_options.speed = 1.0;
    d->opt = m_options;
    d->cell = m_cell;
    // An analyser that fails is one that went away: the host sees the device closed, and why.
    const auto failed = [this](const std::string& text) {
        {
            std::lock_guard lock(d->m);
            d->closed = true;
            d->stopThread = true;
            d->error = "simulator failed: " + text;
        }
        d->hostCv.notify_all();
    };
    d->thread = std::thread([this, failed] { common::guarded(failed, [this] { d->run(); }); });
}

AnalyserSimulator::~AnalyserSimulator()
{
    close();
}

void AnalyserSimulator::close()
{
    {
        std::lock_guard lock(d->m);
        d->closed = true;
        d->stopThread = true;
    }
    d->simCv.notify_all();
    d->hostCv.notify_all();
    // The join is skipped when close runs on the simulator's own thread, because a thread cannot
    // join itself.
    if (d->thread.joinable() && d->thread.get_id() != std::this_thread::get_id())
        d->thread.join();
}

bool AnalyserSimulator::isOpen() const
{
    std::lock_guard lock(d->m);
    return !d->closed;
}

long AnalyserSimulator::write(const std::uint8_t* data, std::size_t size, int timeoutMs)
{
    std::unique_lock lock(d->m);
    if (d->closed) {
        d->error = "device closed";
        return -1;
    }
    // With CTS flow control on, a write waits for CTS up to timeoutMs (negative means no limit).
    // It returns 0 if CTS is still off or the device closed meanwhile.
    if (d->ctsFlow && !d->cts) {
        auto ready = [&] { return d->closed || d->cts; };
        d->clock->waitUntil(d->hostCv, lock, deadlineAfter(*d->clock, timeoutMs), ready);
        if (d->closed || !d->cts) {
            d->error = "write timed out: CTS is off";
            return 0;
        }
    }
    if (size == 0)
        return 0;
    Impl::HostItem item;
    item.bytes.assign(data, data + size);
    item.at = d->clock->now();
    d->fromHost.push_back(std::move(item));
    // Returning the size means the bytes were accepted, not sent; they reach the analyser later at
    // line speed.
    d->txBusy = true;
    d->hostMoved = true;
    lock.unlock();
    d->simCv.notify_all();
    return static_cast<long>(size);
}

long AnalyserSimulator::read(std::uint8_t* data, std::size_t size)
{
    std::lock_guard lock(d->m);
    if (d->closed) {
        d->error = "device closed";
        return -1;
    }
    // Never blocks: it returns only what has already arrived, which may be nothing.
    const std::size_t n = std::min(size, d->toHost.size());
    std::copy_n(d->toHost.begin(), n, data);
    d->toHost.erase(d->toHost.begin(), d->toHost.begin() + static_cast<std::ptrdiff_t>(n));
    return static_cast<long>(n);
}

long AnalyserSimulator::inputQueueLength()
{
    std::lock_guard lock(d->m);
    if (d->closed)
        return -1;
    return static_cast<long>(d->toHost.size());
}

bool AnalyserSimulator::purge(bool input, bool output)
{
    std::lock_guard lock(d->m);
    if (d->closed)
        return false;
    if (input)
        d->toHost.clear();
    // An output purge drops the undelivered bytes of each written block but keeps RTS changes in
    // their order.
    if (output) {
        for (auto& item : d->fromHost)
            if (!item.isRts)
                item.taken = item.bytes.size();
    }
    return true;
}

bool AnalyserSimulator::setRts(bool on)
{
    {
        std::lock_guard lock(d->m);
        if (d->closed)
            return false;
        Impl::HostItem item;
        item.isRts = true;
        item.rts = on;
        item.at = d->clock->now();
        // hostRts changes at once, while the analyser sees the change only when step reaches this
        // item.
        d->hostRts = on;
        d->fromHost.push_back(std::move(item));
        d->hostMoved = true;
    }
    d->simCv.notify_all();
    return true;
}

bool AnalyserSimulator::cts(bool& on)
{
    std::lock_guard lock(d->m);
    // A closed device reports CTS off and returns false.
    on = !d->closed && d->cts;
    return !d->closed;
}

unsigned AnalyserSimulator::waitEvent(unsigned mask, int timeoutMs)
{
    std::unique_lock lock(d->m);
    ++d->hostWaiters;
    struct Leave {
        int& waiters;
        ~Leave() { --waiters; }
    } leave{d->hostWaiters}; // still under the lock: it is released after this
    unsigned seen = 0;
    auto ready = [&] {
        if (d->closed)
            return true;
        // CtsChange and TxEmpty come from the pending bits, and RxChar from whether bytes are
        // waiting, so a wait for RxChar returns at once while toHost holds data.
        seen = d->pending & mask & (serial::kEventCtsChange | serial::kEventTxEmpty);
        if ((mask & serial::kEventRxChar) && !d->toHost.empty())
            seen |= serial::kEventRxChar;
        return seen != 0;
    };
    if (!d->clock->waitUntil(d->hostCv, lock, deadlineAfter(*d->clock, timeoutMs), ready))
        return serial::kEventTimeout;
    // Close is checked before the events, so a closed device reports only kEventClosed.
    if (d->closed)
        return serial::kEventClosed;
    // Only the reported bits are cleared, plus RxChar every time; bits outside the mask stay for a
    // later wait.
    d->pending &= ~seen;
    d->pending &= ~unsigned(serial::kEventRxChar);
    return seen;
}

std::string AnalyserSimulator::lastError() const
{
    std::lock_guard lock(d->m);
    return d->error;
}

double AnalyserSimulator::timeScale() const
{
    return m_options.speed;
}

std::string AnalyserSimulator::description() const
{
    std::ostringstream text;
    text << "sim (the analyser simulator, speed " << m_options.speed << ")";
    return text.str();
}

void AnalyserSimulator::setCtsFlowControl(bool on)
{
    std::lock_guard lock(d->m);
    d->ctsFlow = on;
}

AnalyserSimulator::State AnalyserSimulator::state() const
{
    std::lock_guard lock(d->m);
    return d->state;
}

SimMeasurement AnalyserSimulator::lastMeasurement() const
{
    std::lock_guard lock(d->m);
    return d->meas;
}

std::array<std::uint8_t, 32> AnalyserSimulator::displayLines() const
{
    std::lock_guard lock(d->m);
    return d->display;
}

std::vector<int> AnalyserSimulator::commandsTaken() const
{
    std::lock_guard lock(d->m);
    return d->commands;
}

bool AnalyserSimulator::rtsLine() const
{
    std::lock_guard lock(d->m);
    return d->hostRts;
}

bool AnalyserSimulator::caughtUpWith(common::Clock::TimePoint t) const
{
    std::lock_guard lock(d->m);
    if (d->hostMoved || !d->steppedAt)
        return false;
    // Caught up when no host call is still unhandled and either the last step was at or after t,
    // or nothing was due by t.
    return *d->steppedAt >= t || !d->nextDue || *d->nextDue > t;
}

bool AnalyserSimulator::hostWaitsForMore() const
{
    std::lock_guard lock(d->m);
    // Received data is told by the bytes waiting, not by the flag. A waiter back in waitEvent has
    // passed on all it took the time before.
    return (d->pending & ~unsigned(serial::kEventRxChar)) == 0 && d->toHost.empty() && d->hostWaiters > 0;
}

std::uint64_t AnalyserSimulator::bytesSent() const
{
    std::lock_guard lock(d->m);
    return d->sent;
}

} // namespace ketra::simulator

#pragma once
// Where the measurement controller stands, and where it may go from there.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace ketra::instrument {

enum class RunPhase : std::uint8_t {
    Offline,        // no connection to the analyser; the next start tries to connect
    Idle,           // connected, nothing under way
    Starting,       // controls locked while the questions before a start are asked
    Cleaning,       // a run under way, stage 1
    Accumulating,   // stage 2
    Resting,        // stage 3
    Sweeping,       // the analyser's values arrive (stage 0); the end of the sweep is watched for
    ForcedCleaning, // a run that ends with its cleaning stage
    Storing,        // a finished run is being stored; the curve display follows after a pause
    CyclePause,     // between two runs of a series of cycles
};

inline constexpr int kRunPhaseCount = 10;

constexpr std::string_view runPhaseName(RunPhase p) {
    constexpr std::array<std::string_view, kRunPhaseCount> names = {
        "Offline", "Idle",     "Starting",       "Cleaning", "Accumulating",
        "Resting", "Sweeping", "ForcedCleaning", "Storing",  "CyclePause"};
    return names[std::size_t(p)];
}

// The measurement timer runs in these phases.
constexpr bool runUnderWayIn(RunPhase p) {
    return p == RunPhase::Cleaning || p == RunPhase::Accumulating || p == RunPhase::Resting ||
           p == RunPhase::Sweeping || p == RunPhase::ForcedCleaning;
}

// The parameter labels, the cycles box and the run check boxes are locked in every phase but these.
constexpr bool settledIn(RunPhase p) {
    return p == RunPhase::Offline || p == RunPhase::Idle;
}

namespace detail {
constexpr std::uint16_t phaseSet(std::initializer_list<RunPhase> phases) {
    std::uint16_t bits = 0;
    for (RunPhase p : phases)
        bits = std::uint16_t(bits | (1u << unsigned(p)));
    return bits;
}
} // namespace detail

// The phases each phase may move to (staying put is always allowed). A stop leads back to Idle, or
// to Offline when the port could not be opened again.
inline constexpr std::array<std::uint16_t, kRunPhaseCount> kRunTransitions = [] {
    using P = RunPhase;
    using detail::phaseSet;
    std::array<std::uint16_t, kRunPhaseCount> t{};
    auto allow = [&t](P from, std::initializer_list<P> to) { t[std::size_t(from)] = phaseSet(to); };
    allow(P::Offline, {P::Idle});
    allow(P::Idle, {P::Starting, P::Offline});
    // A start that does not begin (question 27 declined) goes back; one that the analyser refuses
    // is stopped from the run phase it entered.
    allow(P::Starting, {P::Cleaning, P::ForcedCleaning, P::Idle});
    allow(P::Cleaning, {P::Accumulating, P::Sweeping, P::Idle, P::Offline});
    allow(P::Accumulating, {P::Resting, P::Sweeping, P::Idle, P::Offline});
    allow(P::Resting, {P::Sweeping, P::Idle, P::Offline});
    allow(P::Sweeping, {P::Storing, P::Idle, P::Offline});
    allow(P::ForcedCleaning, {P::Idle, P::Offline});
    allow(P::Storing, {P::CyclePause, P::Idle, P::Offline});
    allow(P::CyclePause, {P::Starting, P::Idle, P::Offline});
    return t;
}();

constexpr bool runTransitionAllowed(RunPhase from, RunPhase to) {
    return from == to || (kRunTransitions[std::size_t(from)] >> unsigned(to) & 1u) != 0;
}

} // namespace ketra::instrument

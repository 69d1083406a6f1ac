#pragma once
// Finding the peak of one element on one curve: the work window cut from the curve inside the
// element's range, the three marks (two base points and the top) and the automatic search for them.
//
// Arithmetic follows the window's storage: currents and potentials are 32-bit floats, each
// expression over them is evaluated in extended precision (long double) and narrowed only where a
// result is stored. Marks are doubles.
#include "common/MessageSink.h"
#include "protocol/ProtocolRecord.h"

#include <array>
#include <string_view>

namespace ketra::processing {

inline constexpr int kWindowCapacity = 501;

// Positions are 1-based; element 0 of the arrays is never used.
struct PeakWindow {
    std::array<float, kWindowCapacity + 1> potentials{};
    std::array<float, kWindowCapacity + 1> currents{};
    // Points in use. The searches lower it (stage 2 by one, stage 3 by one more) and the lowered value
    // is what gets stored with the results.
    int pointCount = 0;
    int firstIndex = 0; // curve point where the window starts
    int lastIndex = 0;  // curve point where it ends
    double maxCurrent = 0;
};

struct Mark {
    double potential = 0;
    double current = 0;
    friend bool operator==(const Mark&, const Mark&) = default;
};

enum : int { kMarkByHand = 0, kMarkAutoRunning = 2, kMarkAutoFailed = 3 };

struct PeakMarks {
    // [kind 1..6][mark 1..3]: marks 1 and 2 are the base points, mark 3 the top.
    std::array<std::array<Mark, 3>, protocol::kCurveKinds> marks{};
    int markCount = 0;
    int markMode = kMarkByHand;

    Mark& mark(int kind, int n) { return marks[kind - 1][n - 1]; }
    const Mark& mark(int kind, int n) const { return marks[kind - 1][n - 1]; }
};

// Window positions found by a search; all 0 when nothing was found.
struct WindowTriple {
    int left = 0;  // first base point
    int right = 0; // second base point
    int peak = 0;
    bool found() const { return left != 0 && right != 0 && peak != 0; }
    friend bool operator==(const WindowTriple&, const WindowTriple&) = default;
};

enum class PeakStage { None, GlobalExtrema, LocalMaxima, Tangents };

// +1 for "[+]", -1 for "[-]" (Windows-1251 text); anything else counts as +1.
int directionFromText(std::string_view sweepDirection);

// Fills the window from curve `kind` (1..6) between dmin and dmax. `direction` -1 means the
// potential falls along the curve.
void BuildPeakWindow(PeakWindow& window, const protocol::ProtocolRecord& record, int kind, double dmin,
                     double dmax, int direction);

// Slope b / a with a guard for a zero step in potential (gives 0).
float GuardedSlope(float a, float b);
// Value at x of the chord through (x1, y1), (x2, y2); y1 when x = x1 or x2 = x1.
float ChordValue(float x, float x1, float y1, float x2, float y2);

// Helpers of stage 2 over window positions 1..n (n is the lowered point count).
int NextLocalMaximum(const PeakWindow& w, int n, int a);
int NextConfirmedMaximum(const PeakWindow& w, int n, int a);

struct BaseCostValue {
    bool valid = false;   // false: the pair ends the search (the -1 of the loops)
    bool hasCost = false; // false for a zero-width pair: it never wins
    float cost = 0;
};
BaseCostValue BaseCost(const PeakWindow& w, int n, int p, int l, int r);

// The base pair of least cost around peak p. The fast form skips pairs that cannot win and gives the
// same pair as the direct evaluation of every pair.
struct BasePair {
    int left = 0;
    int right = 0;
    friend bool operator==(const BasePair&, const BasePair&) = default;
};
BasePair WidestBase(const PeakWindow& w, int n, int p);
BasePair WidestBaseDirect(const PeakWindow& w, int n, int p);

// Stage 2. Lowers the window's point count by one.
WindowTriple FindPeakByExtrema(PeakWindow& w, bool direct = false);
// Stage 3. Lowers the point count by one more and smooths the window's currents in place.
WindowTriple FindPeakByTangents(PeakWindow& w, int kind, int direction);

// Automatic marking of `kind` on the current window. Messages 15 and 16 go to `dialogs` when given.
PeakStage AutoMarkPeak(PeakWindow& w, PeakMarks& marks, int kind, int direction,
                       common::OutsideDialogs* dialogs = nullptr);

// The current of the first window point at or past potential x in the sweep direction; 0 when none.
double SnapToCurve(const PeakWindow& w, double x, int direction);

// The noise of the window's currents: the standard deviation of their scatter about a smooth
// baseline, estimated robustly (a peak in the window hardly moves it). 0 for fewer than 12 points.
// Reads the window as built, before a search lowers its count or smooths it.
double WindowNoise(const PeakWindow& w);

} // namespace ketra::processing

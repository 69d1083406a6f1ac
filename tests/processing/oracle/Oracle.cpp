/*
 * Runs automatic processing over a protocol record: for each requested element and each of up to
 * six curves, it cuts a potential window out of the curve and marks a peak. The peak search tries
 * up to three stages in turn: global extrema, then confirmed local maxima with their widest base,
 * then tangent walks over smoothed data. Height or area is measured against the chord between the
 * two base marks, and the signals feed a standard-additions fit. One State holds the window, the
 * marks and the per-element results, so each curve must be windowed and marked before height, area
 * and concentration read them. After the last curve, store writes into a working record that
 * becomes the file record.
 */
#include "Oracle.h"

#include <cmath>
#include <limits>
#include <string>

namespace ketra::oracle {
namespace {

using Record = protocol::ProtocolRecord;

// One window, shared by every curve of the run and refilled for each; positions 1..501.
struct Window {
    // Window arrays are 1-based; index 0 is never written.
    float pot[502] = {};
    float cur[502] = {};
    // first and last are curve positions where the bounds were met, and count is derived from
    // them. On a rising sweep, count is one less than the number of points appended; on a falling
    // sweep the two are equal.
    int count = 0;
    int first = 0;
    int last = 0;
    // Largest appended current, kept by append.
    double maxCurrent = 0;
};

struct Point {
    double x = 0;
    double y = 0;
};

struct State {
    Window w;
    // Per kind (1..6): mark 1 is the left base, mark 2 the right base and mark 3 the peak top,
    // each as (potential, current).
    Point marks[7][4] = {}; // [kind][mark 1..3]
    // Set to 3 once a peak is marked. computeConcentration does nothing unless it is 3.
    int markCount = 0;
    int markMode = 0;
    // -1 for a sweep marked "[-]", otherwise 1.
    int direction = 1;
    int mode = 1;
    // When set, the kind-1 signal is forced to 0 before net signals are formed.
    bool zero = false;

    // Element context.
    double dmin = 0, dmax = 0, cadd = 0, vol[5] = {};
    std::string name;

    // Results of the element being processed, by kind.
    double H[7] = {}, S[7] = {}, dC[7] = {}, single[7] = {}, cellH[7] = {}, cellA[7] = {}, errH[7] = {},
           errA[7] = {};
    double currentAdded = 0;
    double fitted = 0;
};

// ---- Window --------------------------------------------------------------------------------------

void append(Window& w, int& n, double x, double y) {
    // Pre-increment puts the first point at index 1. Resetting maxCurrent at n == 1 keeps the
    // previous curve's maximum out.
    ++n;
    w.pot[n] = static_cast<float>(x);
    w.cur[n] = static_cast<float>(y);
    if (n == 1)
        w.maxCurrent = w.cur[1];
    else if (w.cur[n] > w.maxCurrent)
        w.maxCurrent = w.cur[n];
}

// Rising sweep: the window starts at the first position with x >= dmin and ends, inclusive, at the
// first with x >= dmax. Falling sweep: it starts at the first x <= dmax and stops just before the
// first x <= dmin. Example: on a rising sweep with dmin met at 40 and dmax at 140, positions
// 40..140 land at window 1..101 and count is 100.
void buildWindow(Window& w, const Record& r, int kind, double dmin, double dmax, int direction) {
    int n = 0;
    w.first = 0;
    w.last = 0;
    w.count = 0;
    for (int i = 1; i <= 501; ++i) {
        double x = r.potential(kind, i);
        const double y = r.current(kind, i);
        // A zero potential among the first nine positions is replaced by the accumulation
        // potential before it is compared.
        if (x == 0 && i < 10) x = r.accumulationPotential;
        if (direction == 1) {
            if (x >= dmin && w.first == 0) w.first = i;
            if (x >= dmax && w.last == 0) w.last = i;
            if (w.first != 0) append(w, n, x, y);
            if (w.last != 0) {
                w.count = w.last - w.first;
                break;
            }
        } else {
            if (x <= dmax && w.last == 0) w.last = i;
            if (x <= dmin && w.first == 0) w.first = i;
            if (w.first != 0) {
                w.count = w.first - w.last;
                break;
            }
            if (w.last != 0) append(w, n, x, y);
        }
    }
    // A window that never started holds nothing, also when the range is given upside down and the
    // far bound was met first.
    if (direction == 1 ? w.first == 0 : w.last == 0) {
        w.first = w.last = w.count = 0;
        return;
    }
    // Both bounds were met, so the window is kept as is.
    if (direction == 1 ? w.last != 0 : w.first != 0) return;
    // The far bound was never reached: the window runs to the end of the curve.
    if (direction == 1) {
        // Example: first = 450 gives count 51, while positions 450..501 (52 points) were appended.
        w.last = 500;
        w.count = 501 - w.first;
    } else {
        w.first = 500;
        w.count = 501 - w.last;
    }
}

// ---- Shared helpers ------------------------------------------------------------------------------

int sign(float v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// Returns b / a. A run below 1e-30 gives ±1e30 signed by a and b; it gives 0 when a or b is
// exactly zero, which callers read as flat.
float guardedSlope(float a, float b) {
    if (std::fabs(a) < 1e-30f) return static_cast<float>(sign(a) * sign(b) * 1e30);
    return b / a;
}

// Value at x of the line through (x1, y1) and (x2, y2), computed in long double. A vertical chord
// yields y1.
float chordValue(float x, float x1, float y1, float x2, float y2) {
    if (x2 == x1) return y1;
    const long double v = static_cast<long double>(y1) +
                          (static_cast<long double>(x) - x1) *
                              ((static_cast<long double>(y2) - y1) / (static_cast<long double>(x2) - x1));
    return static_cast<float>(v);
}

// ---- Stage 1 -------------------------------------------------------------------------------------

bool globalExtrema(State& s, int kind) {
    Window& w = s.w;
    if (w.count < 1) return false;
    int iMax = 1;
    for (int i = 1; i <= w.count; ++i)
        if (w.cur[i] >= w.cur[iMax]) iMax = i;
    int iL = 1;
    for (int i = 1; i <= iMax; ++i)
        if (w.cur[i] <= w.cur[iL]) iL = i;
    int iR = iMax;
    for (int i = iMax; i <= w.count; ++i)
        if (w.cur[i] <= w.cur[iR]) iR = i;
    s.marks[kind][3] = {w.pot[iMax], w.cur[iMax]};
    s.marks[kind][1] = {w.pot[iL], w.cur[iL]};
    s.marks[kind][2] = {w.pot[iR], w.cur[iR]};
    const float lower = w.cur[iR] < w.cur[iL] ? w.cur[iR] : w.cur[iL];
    const long double rise = 0.3L * (static_cast<long double>(w.cur[iMax]) - lower);
    const long double tilt = std::fabs(static_cast<long double>(w.cur[iR]) - w.cur[iL]);
    return std::abs(iMax - iL) >= 15 && std::abs(iMax - iR) >= 15 && rise >= tilt;
}

// ---- Stage 2 -------------------------------------------------------------------------------------

struct Triple {
    int l = 0, r = 0, p = 0;
};

// Returns the first position in a+1..N-1 that stands strictly above both neighbours. Equal
// neighbours are first skipped outward, stopping at 1 on the left and N on the right. Returns -1
// if there is none.
int nextLocalMaximum(const Window& w, int N, int a) {
    int i = a + 1;
    if (i >= N) return -1;
    while (i < N) {
        int left = i - 1;
        while (w.cur[i] == w.cur[left] && left > 1)
            --left;
        if (w.cur[i] > w.cur[left]) {
            int right = i + 1;
            while (w.cur[i] == w.cur[right] && right < N)
                ++right;
            if (w.cur[i] > w.cur[right]) return i;
        }
        ++i;
    }
    return -1;
}

// For each local maximum after a, it finds the nearest non-flat slope on each side. The left side
// must rise into the peak and the right side must fall away. Reaching the window edge also counts
// as confirmed.
int nextConfirmedMaximum(const Window& w, int N, int a) {
    int i = a;
    for (;;) {
        i = nextLocalMaximum(w, N, i);
        if (i == -1) return -1;
        bool leftOk = false;
        for (int j = i - 1; j >= 1; --j) {
            const float s = guardedSlope(std::fabs(w.pot[i] - w.pot[j]), w.cur[i] - w.cur[j]);
            if (s != 0 || j == 1) {
                leftOk = j == 1 || s > 0;
                break;
            }
        }
        bool rightOk = false;
        for (int j = i + 1; j <= N; ++j) {
            // Negated, so a current that drops to the right gives a negative s.
            const float s = -guardedSlope(std::fabs(w.pot[i] - w.pot[j]), w.cur[i] - w.cur[j]);
            if (s != 0 || j == N) {
                rightOk = j == N || s < 0;
                break;
            }
        }
        if (leftOk && rightOk) return i;
    }
}

// kInvalid ends a base search. kNoCost scores a base of zero potential width so that it is never
// preferred.
constexpr float kInvalid = -1.0f;
const float kNoCost = std::numeric_limits<float>::infinity();

// A pair is invalid if it reaches position 1 or N, or if either base current exceeds the peak by
// more than the 0.9999 tolerance. Otherwise the cost is 20000 / width, plus 1e20 if any interior
// point fails to lie above the chord. Example: a 0.2-wide base with the curve above it costs
// 100000, so wider bases cost less.
float baseCost(const Window& w, int N, int P, int l, int r) {
    if (l - 1 < 1 || r + 1 > N) return kInvalid;
    if (0.9999L * w.cur[l] > static_cast<long double>(w.cur[P])) return kInvalid;
    if (0.9999L * w.cur[r] > static_cast<long double>(w.cur[P])) return kInvalid;
    long double penalty = 0;
    for (int k = l + 1; k < r; ++k) {
        const float chord = chordValue(w.pot[k], w.pot[l], w.cur[l], w.pot[r], w.cur[r]);
        if (!(0.99999999L * w.cur[k] > static_cast<long double>(chord))) {
            penalty = 1e20L;
            break;
        }
    }
    const long double width = std::fabs(static_cast<long double>(w.pot[r]) - w.pot[l]);
    if (width == 0) return kNoCost;
    return static_cast<float>(20000.0L / width + penalty);
}

// Widens l outward while (l, P+1) stays valid. For each l, it widens r until the first invalid
// pair and keeps the cheapest pair found. If nothing beats the default, it stays at (P-1, P+1).
void widestBase(const Window& w, int N, int P, int& L, int& R) {
    float best = baseCost(w, N, P, P - 1, P + 1);
    L = P - 1;
    R = P + 1;
    for (int l = P - 1; baseCost(w, N, P, l, P + 1) != kInvalid; --l) {
        for (int r = P + 1;; ++r) {
            const float c = baseCost(w, N, P, l, r);
            if (c == kInvalid) break;
            if (c < best) {
                best = c;
                L = l;
                R = r;
            }
        }
    }
}

// Shortens w.count by one and searches positions 1..N. If stage 3 follows, it shortens the count
// again, and peakArea later reads the shortened count.
Triple findPeakByExtrema(Window& w) {
    const int N = w.count - 1;
    w.count = N;
    std::vector<Triple> taken;
    int a = 1;
    for (;;) {
        const int P = nextConfirmedMaximum(w, N, a);
        if (P == -1) break;
        int L = 0, R = 0;
        widestBase(w, N, P, L, R);
        // A peak counts only when each base lies 3 or more positions from it and the bases span 5
        // or more positions.
        if (std::abs(R - P) >= 3 && std::abs(P - L) >= 3 && std::abs(R - L) >= 5) taken.push_back({L, R, P});
        a = P;
    }
    if (taken.empty()) return {};
    // The widest base span in potential wins; ties keep the earliest peak.
    Triple best = taken.front();
    long double bestWidth = std::fabs(static_cast<long double>(w.pot[best.r]) - w.pot[best.l]);
    for (const Triple& t : taken) {
        const long double width = std::fabs(static_cast<long double>(w.pot[t.r]) - w.pot[t.l]);
        if (width > bestWidth) {
            bestWidth = width;
            best = t;
        }
    }
    return best;
}

// ---- Stage 3 -------------------------------------------------------------------------------------

struct Candidate {
    // score is the height of the peak point above its chord.
    double score = 0;
    int peak = 0, end1 = 0, end2 = 0;
};

// Reverses positions 1..C in place. Used on a falling sweep so that the walks run over potentials
// in stored order, and again afterwards to restore the window.
void reverse(Window& w, int C) {
    for (int i = 1; i <= C / 2; ++i) {
        std::swap(w.pot[i], w.pot[C - i + 1]);
        std::swap(w.cur[i], w.cur[C - i + 1]);
    }
}

// Positions are (first end, second end, peak) = (l, r, p).
Triple findPeakByTangents(Window& w, int kind, int direction) {
    w.count -= 1;
    const int C = w.count;
    if (C < 1) return {};
    // Slot 0 is unused. Slot c grows on demand, and each finished segment moves c on, so every
    // segment has its own candidate.
    std::vector<Candidate> cand(2);
    // Heights are stored relative to the start of the segment.
    std::vector<float> height(502, 0.0f);
    int c = 1;
    auto slot = [&](int n) -> Candidate& {
        if (static_cast<int>(cand.size()) <= n) cand.resize(n + 1);
        return cand[n];
    };
    if (direction == -1) reverse(w, C);

    float* const p = w.pot;
    float* const y = w.cur;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 1; i <= C - 1; ++i) {
            if (p[i] != 0) {
                // Each average uses the already-updated left value. Example: 0, 4, 8 becomes 0, 2,
                // 5 on the forward pass. Points with zero potential are left as they are.
                const float t = (y[i] + y[i + 1]) / 2;
                if (p[i + 1] != 0) y[i + 1] = t;
            }
        }
        for (int i = C; i >= 2; --i) {
            if (p[i] != 0) {
                const float t = (y[i] + y[i - 1]) / 2;
                if (p[i - 1] != 0) y[i - 1] = t;
            }
        }
    }

    // If no current is below 10000, iMin stays at 1.
    double ymin = 10000, ymax = 0;
    int iMin = 1;
    for (int i = 1; i <= C; ++i) {
        if (y[i] < ymin) {
            ymin = y[i];
            iMin = i;
        }
        if (y[i] > ymax) ymax = y[i];
    }
    // Levels and line values are kept as doubles; each expression runs in extended precision.
    using X = long double;
    // dY is 1/200 of the current range and sets both the tilt step and the tolerance. dX is 1/5 of
    // the window's potential span and sets the minimum reach of a chord.
    const double dY = static_cast<double>(std::fabs(X(ymax) - X(ymin)) / 200);
    const double dX = static_cast<double>(std::fabs(X(p[C]) - X(p[1])) / 5);
    // Value at position at of a line from (p[from], y[from]) that rises k·dY by p[end]. k from 0
    // to 200 tilts it from flat up to the full current range.
    auto line = [&](int from, int at, int end, int k) {
        return static_cast<double>(X(y[from]) +
                                   X(k) * X(dY) * (X(p[at]) - X(p[from])) / (X(p[end]) - X(p[from])));
    };

    auto chordHeights = [&](int from, int to, int a, int b) {
        // Heights over positions from..to above the chord through a and b.
        for (int i = from; i <= to; ++i)
            height[i - from] = y[i] - chordValue(p[i], p[a], y[a], p[b], y[b]);
    };
    // Stores into slot c the highest positive point of the segment, with the segment ends given.
    auto record = [&](int from, int to, int end1, int end2) {
        float best = 0;
        for (int i = from; i <= to; ++i) {
            if (height[i - from] > best) {
                best = height[i - from];
                slot(c) = {best, i, end1, end2};
            }
        }
    };

    // Rightward phase.
    {
        // For each tilt k, it scans points to the right of cur. A point lying within dY below the
        // line moves cur on by one and restarts the scan. A point no more than dY above the line
        // and more than dX away in potential becomes the end e.
        int cur = iMin, e = 0;
        bool phase = true;
        while (phase) {
            // Tangent to the right.
            bool ended = false;
            for (;;) {
                if (cur >= C - 3) {
                    ended = true;
                    break;
                }
                bool restart = false, over = false;
                for (int k = 0; k <= 200 && !restart && !over && !ended; ++k) {
                    for (int j = 1; j <= C - cur; ++j) {
                        if (p[C] == p[cur]) {
                            ended = true;
                            break;
                        }
                        const X L = line(cur, cur + j, C, k);
                        const X yy = y[cur + j];
                        if (L > yy && yy + dY >= L) {
                            ++cur;
                            e = 0;
                            restart = true;
                            break;
                        }
                        if (yy - L <= dY && X(p[cur + j]) - X(p[cur]) > dX) {
                            e = cur + j;
                            // An end more than 3 positions away closes a segment. A closer end
                            // becomes the new start instead.
                            if (e - cur > 3) {
                                over = true;
                                break;
                            }
                            if (e >= C - 3) {
                                ended = true;
                                break;
                            }
                            cur = e;
                            restart = true;
                            break;
                        }
                    }
                }
                if (ended) break;
                if (restart) continue;
                // After the tilts.
                if (e == 0) {
                    ++cur;
                    if (cur < C - 3) continue;
                    cur = C;
                    e = C;
                    ended = true;
                    break;
                }
                if (e == cur) {
                    cur = C;
                    e = C;
                }
                break;
            }
            if (ended) break;
            // Records the segment's candidate, then starts the next segment at its end while e <=
            // C-3.
            if (cur != e) {
                chordHeights(cur, e, cur, e);
                record(cur, e, cur, e);
            }
            ++c;
            cur = e;
            phase = e <= C - 3;
        }
    }

    // Leftward phase.
    {
        // Mirrors the rightward walk toward position 1, except that an end is any point within dY
        // of the line on either side. Here e == cur finishes the walk without moving c on.
        int cur = iMin, e = 0;
        bool phase = true;
        while (phase) {
            bool ended = false;
            for (;;) {
                if (cur <= 3) {
                    ended = true;
                    break;
                }
                bool restart = false, over = false;
                for (int k = 0; k <= 200 && !restart && !over && !ended; ++k) {
                    for (int j = 1; j <= cur; ++j) {
                        if (p[1] == p[cur]) {
                            ended = true;
                            break;
                        }
                        const X L = line(cur, j, 1, k);
                        if (std::fabs(X(y[j]) - L) <= dY && std::fabs(X(p[j]) - X(p[cur])) > dX) {
                            e = j;
                            if (cur - e > 3) {
                                over = true;
                                break;
                            }
                            if (e <= 3) {
                                ended = true;
                                break;
                            }
                            cur = e;
                            restart = true;
                            break;
                        }
                    }
                }
                if (ended) break;
                if (restart) continue;
                if (e == 0) {
                    --cur;
                    if (cur > 3) continue;
                    cur = 1;
                    e = 1;
                    ended = true;
                    break;
                }
                if (e == cur) {
                    cur = 1;
                    e = 1;
                    ended = true;
                }
                break;
            }
            if (ended) break;
            if (cur != e) {
                // The buffer is cleared before each leftward segment is measured.
                std::fill(height.begin(), height.end(), 0.0f);
                chordHeights(e, cur, cur, e);
                record(e, cur, cur, e);
            }
            ++c;
            cur = e;
            phase = e > 3;
        }
    }

    // best starts at score 0, so only positive scores win; ties keep the lower slot.
    Candidate best;
    for (std::size_t n = 1; n < cand.size(); ++n)
        if (cand[n].score > best.score) best = cand[n];
    Triple result{best.end1, best.end2, best.peak};
    if (best.score == 0 || (best.score <= 0.9 && kind != 1) || result.l == 0 || result.r == 0 ||
        result.p == 0)
        result = {};
    if (direction == -1) {
        reverse(w, C);
        // Maps positions back to the stored order. Example: with C = 100, peak 30 becomes 71.
        if (result.p != 0) result = {C - result.l + 1, C - result.r + 1, C - result.p + 1};
    }
    return result;
}

// 0 no peak, else the stage that found it.
int autoMarkPeak(State& s, int kind) {
    if (globalExtrema(s, kind)) {
        s.markCount = 3;
        return 1;
    }
    int stage = 2;
    Triple t = findPeakByExtrema(s.w);
    if (t.l == 0 || t.r == 0 || t.p == 0) {
        stage = 3;
        t = findPeakByTangents(s.w, kind, s.direction);
    }
    if (t.l == 0 || t.r == 0 || t.p == 0) {
        s.markCount = 0;
        s.markMode = 3;
        return 0;
    }
    s.marks[kind][1] = {s.w.pot[t.l], s.w.cur[t.l]};
    s.marks[kind][2] = {s.w.pot[t.r], s.w.cur[t.r]};
    s.marks[kind][3] = {s.w.pot[t.p], s.w.cur[t.p]};
    s.markCount = 3;
    return stage;
}

// ---- Height and area -----------------------------------------------------------------------------

void peakHeight(State& s, int kind) {
    // Top current minus the chord value at the top's potential. Example: bases (0,1) and (1,3)
    // with top (0.5,5) give 5 − 2 = 3. Equal base potentials leave H unchanged.
    const Point a = s.marks[kind][1], b = s.marks[kind][2], top = s.marks[kind][3];
    if (b.x - a.x != 0) s.H[kind] = top.y - (a.y + (top.x - a.x) * (b.y - a.y) / (b.x - a.x));
}

// Takes the window points whose potential lies between the base marks. Each step adds the
// trapezoid under the curve and removes the trapezoid under the chord. Example: currents 2 and 4
// over d = 0.1 give 4·0.1 − 2·0.1/2 = 0.3.
void peakArea(State& s, int kind) {
    const Point m1 = s.marks[kind][1], m2 = s.marks[kind][2];
    const double lo = m1.x < m2.x ? m1.x : m2.x;
    const double hi = m1.x < m2.x ? m2.x : m1.x;
    std::vector<double> xs;
    std::vector<float> ys;
    for (int i = 1; i <= s.w.count; ++i) {
        if (s.w.pot[i] >= lo && s.w.pot[i] <= hi) {
            xs.push_back(s.w.pot[i]);
            ys.push_back(s.w.cur[i]);
        }
    }
    if (m2.x - m1.x == 0) return;
    const double a = (m2.y - m1.y) / (m2.x - m1.x);
    const double b = m1.y - a * m1.x;
    double S = 0;
    for (std::size_t j = 0; j + 1 < xs.size(); ++j) {
        // Equal neighbours are lifted by 0.001. The lifted value carries into the next step.
        if (ys[j] == ys[j + 1]) ys[j + 1] = static_cast<float>(ys[j + 1] + 0.001);
        const double ylo = std::min(ys[j], ys[j + 1]), yhi = std::max(ys[j], ys[j + 1]);
        const double c1 = a * xs[j] + b;
        double c2 = a * xs[j + 1] + b;
        if (c1 == c2) c2 = c2 + 0.001;
        const double clo = std::min(c1, c2), chi = std::max(c1, c2);
        const double d = std::fabs(xs[j + 1] - xs[j]);
        const double curvePart = std::fabs(yhi) * d - std::fabs(yhi - ylo) * d / 2;
        const double chordPart = std::fabs(chi) * d - std::fabs(chi - clo) * d / 2;
        S = S + curvePart - chordPart;
    }
    s.S[kind] = S;
}

// ---- Standard additions --------------------------------------------------------------------------

double* signals(State& s) {
    return s.mode == 2 ? s.S : s.H;
}

// Least-squares line of net signal against dC over kinds 2..k (m = k−1 points). Sums are centred
// on the truncated means and then corrected, which reduces cancellation. The stored concentration
// is the negated x-intercept. Example: dC 0, 1, 2 with net signals 2, 4, 6 gives slope 2 and
// concentration 1. fitted is the line's value at dC[k].
void fitAdditionLine(State& s, int k) {
    double* sig = signals(s);
    const int m = k - 1;
    double xbar = 0, ybar = 0;
    for (int j = 2; j <= k; ++j) {
        xbar += s.dC[j] / m;
        ybar += (sig[j] - sig[1]) / m;
    }
    const double cx = std::trunc(xbar), cy = std::trunc(ybar);
    double sxx = 0, sxy = 0;
    for (int j = 2; j <= k; ++j) {
        const double dx = s.dC[j] - cx, dy = (sig[j] - sig[1]) - cy;
        sxx += dx * dx / m;
        sxy += dx * dy / m;
    }
    sxx -= (xbar - cx) * (xbar - cx);
    sxy -= (xbar - cx) * (ybar - cy);
    if (sxy == 0) return;
    (s.mode == 2 ? s.cellA : s.cellH)[k] = ybar * sxx / sxy - xbar;
    if (sxx != 0) s.fitted = ybar + (sxy / sxx) * (s.dC[k] - xbar);
}

void computeConcentration(State& s, const Record& r, int k) {
    // Kind 2 is the unspiked sample, so it only sets the zero point of dC.
    if (k <= 1 || s.markCount != 3) return;
    if (r.initialAmount == 0) return;
    if (k == 2) {
        s.dC[2] = 0;
        s.currentAdded = 0;
        return;
    }
    double* sig = signals(s);
    // The zeroed background persists in H or S and is reused by store.
    if (s.zero) sig[1] = 0;
    const double ns = sig[2] - sig[1];
    const double nk = sig[k] - sig[1];
    double vsum = 0;
    for (int j = 1; j <= k - 2; ++j)
        vsum += s.vol[j];
    if (nk - ns == 0) return;
    // Single-addition estimate ns/(nk−ns)·cadd, scaled by the dilution vsum/(vcell+vsum). Example:
    // vcell 10, one volume 0.1, ns 2, nk 4 and cadd 100 give 100·0.1/10.1 ≈ 0.99.
    const double t = ns / (nk - ns) * s.cadd;
    const double vcell = r.cellSampleVolume;
    if (vcell + vsum == 0) return;
    s.single[k] = vsum / (vcell + vsum) * t;
    // From kind 4 on, there are at least two estimates, so a sample standard deviation exists.
    if (k > 3) {
        const int n = k - 2;
        double mean = 0;
        for (int j = 3; j <= k; ++j)
            mean += s.single[j];
        mean /= n;
        double ss = 0;
        for (int j = 3; j <= k; ++j)
            ss += (s.single[j] - mean) * (s.single[j] - mean);
        const double sd = std::sqrt(ss / (n - 1));
        if (mean != 0) (s.mode == 2 ? s.errA : s.errH)[k] = 100 * sd / mean;
    }
    s.dC[k] = vsum / (vcell + vsum) * s.cadd;
    s.currentAdded = s.dC[k];
    fitAdditionLine(s, k);
}

// ---- Storing -------------------------------------------------------------------------------------

void store(State& s, Record& r, int e, int k) {
    const int i = e - 1;
    r.windowFirst[i] = s.w.first;
    r.windowLast[i] = s.w.last;
    r.windowCount[i] = s.w.count;
    r.resultSymbols[i] = s.name.substr(0, 2);
    r.concByHeight[i] = s.cellH[k];
    r.concByArea[i] = s.cellA[k];
    r.addedConcentration[i] = s.currentAdded;
    double* sig = signals(s);
    if (s.zero) sig[1] = 0;
    r.netSignal[i] = sig[k] - sig[1];
    if (k >= 4) {
        r.errorByHeight[i] = s.errH[k];
        r.errorByArea[i] = s.errA[k];
    }
    for (int kind = 2; kind <= 6; ++kind)
        r.deltaConcentration(e, kind) = s.dC[kind];
    for (int kind = 1; kind <= 6; ++kind) {
        if (s.mode == 2)
            r.peakArea(e, kind) = s.S[kind];
        else
            r.peakHeight(e, kind) = s.H[kind];
    }
    r.fittedSignal[i] = s.fitted;
    r.processingMode = static_cast<std::uint8_t>(s.mode);
    r.currentElement = static_cast<std::uint8_t>(e);
}

} // namespace

// fileRecord stays equal to the input until a store happens. work carries every store across
// elements, so a later store keeps the results of earlier elements. Curves are always read from
// input.
RunOutcome runAutomatic(const protocol::ProtocolRecord& input, const RunOptions& options) {
    RunOutcome out;
    out.fileRecord = input;
    Record work = input;
    State s;
    const std::string_view dir = input.sweepDirection.view();
    s.direction = dir == "[-]" ? -1 : 1;
    s.mode = options.mode;
    s.zero = options.zeroBackground;
    const int curves = input.curveCount;

    for (int e : options.elements) {
        // Marks are not cleared here; a curve's marks are rewritten only when its window holds at
        // least one point.
        std::fill(std::begin(s.H), std::end(s.H), 0.0);
        std::fill(std::begin(s.S), std::end(s.S), 0.0);
        std::fill(std::begin(s.dC), std::end(s.dC), 0.0);
        std::fill(std::begin(s.single), std::end(s.single), 0.0);
        std::fill(std::begin(s.cellH), std::end(s.cellH), 0.0);
        std::fill(std::begin(s.cellA), std::end(s.cellA), 0.0);
        std::fill(std::begin(s.errH), std::end(s.errH), 0.0);
        std::fill(std::begin(s.errA), std::end(s.errA), 0.0);
        s.currentAdded = 0;
        s.fitted = 0;

        s.dmin = input.rangeMin(e);
        s.dmax = input.rangeMax(e);
        s.cadd = input.additionConcentration(e);
        for (int j = 1; j <= 4; ++j)
            s.vol[j] = input.additionVolume(e, j);
        s.name.clear();
        for (char ch : input.elementSymbol(e).view())
            if (ch != ' ') s.name += ch;

        out.traces.push_back({});
        out.traces.back().element = e;
        // Kind 1 is processed first, so its signal is ready when the later kinds subtract it.
        for (int k = 1; k <= curves && k <= 6; ++k) {
            s.markCount = 0;
            buildWindow(s.w, input, k, s.dmin, s.dmax, s.direction);
            const int stage = autoMarkPeak(s, k);
            (stage == 1   ? out.byGlobalExtrema
             : stage == 2 ? out.byLocalMaxima
             : stage == 3 ? out.byTangents
                          : out.noPeak) += 1;
            ElementTrace& trace = out.traces.back();
            trace.stage[k] = stage;
            for (int m = 1; m <= 3; ++m) {
                trace.marks[k][m - 1][0] = s.marks[k][m].x;
                trace.marks[k][m - 1][1] = s.marks[k][m].y;
            }
            // A curve with no peak skips measurement; if it is the last curve, the element is not
            // stored.
            if (stage == 0) continue;
            peakHeight(s, k);
            if (s.mode == 2) peakArea(s, k);
            if (k > 1) computeConcentration(s, input, k);
            // Results are stored only after the last curve, and only when there are three or more
            // curves.
            if (k == curves && k >= 3) {
                store(s, work, e, k);
                out.fileRecord = work;
                out.storedElements.push_back(e);
            }
        }
    }
    return out;
}

} // namespace ketra::oracle

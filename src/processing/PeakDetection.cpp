#include "processing/PeakDetection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace ketra::processing {
namespace {

using ext = long double;

constexpr ext kBaseFactor = 0.9999L;
constexpr ext kChordFactor = 0.99999999L;
constexpr ext kStageOneFactor = 0.3L;
constexpr ext kPenalty = 1e20L;

int sign(float v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

void reverseWindow(PeakWindow& w, int c) {
    for (int i = 1; i <= c / 2; ++i) {
        std::swap(w.potentials[i], w.potentials[c - i + 1]);
        std::swap(w.currents[i], w.currents[c - i + 1]);
    }
}

// True when some point strictly between l and r is not above the chord from l to r. `witness`
// remembers the last offending point: neighbouring pairs are usually cut by the same point.
bool chordIsCut(const PeakWindow& w, int l, int r, int& witness) {
    const auto& pot = w.potentials;
    const auto& cur = w.currents;
    auto cuts = [&](int k) {
        // "Not above" rather than "at or below": a chord that is not a number (a point beyond the
        // 32-bit range) must not count as lying under the curve.
        return !(kChordFactor * ext(cur[k]) > ext(ChordValue(pot[k], pot[l], cur[l], pot[r], cur[r])));
    };
    if (witness > l && witness < r && cuts(witness)) return true;
    for (int k = l + 1; k < r; ++k) {
        if (cuts(k)) {
            witness = k;
            return true;
        }
    }
    return false;
}

bool positionValid(const PeakWindow& w, int p, int k) {
    return !(kBaseFactor * ext(w.currents[k]) > ext(w.currents[p]));
}

} // namespace

int directionFromText(std::string_view sweepDirection) {
    return sweepDirection == "[-]" ? -1 : 1;
}

void BuildPeakWindow(PeakWindow& w, const protocol::ProtocolRecord& record, int kind, double dmin,
                     double dmax, int direction) {
    int n = 0;
    int first = 0;
    int last = 0;
    w.pointCount = 0;
    auto append = [&](double x, double y) {
        ++n;
        w.potentials[n] = static_cast<float>(x);
        w.currents[n] = static_cast<float>(y);
        if (n == 1 || w.currents[n] > w.maxCurrent) w.maxCurrent = w.currents[n];
    };
    bool ended = false;
    for (int i = 1; i <= protocol::kPoints && !ended; ++i) {
        double x = record.potential(kind, i);
        const double y = record.current(kind, i);
        // Points not yet recorded at the start of a sweep read as 0 potential.
        if (x == 0 && i < 10) x = record.accumulationPotential;
        if (direction == -1) {
            if (x <= dmax && last == 0) last = i;
            if (x <= dmin && first == 0) first = i;
            if (first != 0) {
                w.pointCount = first - last;
                ended = true;
            } else if (last != 0) {
                append(x, y);
            }
        } else {
            if (x >= dmin && first == 0) first = i;
            if (x >= dmax && last == 0) last = i;
            if (first != 0) append(x, y);
            if (last != 0) {
                w.pointCount = last - first;
                ended = true;
            }
        }
    }
    if (!ended) {
        // The curve never reaches the far bound: the window runs to the end of the curve.
        if (direction == -1) {
            if (last != 0) {
                first = protocol::kPoints - 1;
                w.pointCount = protocol::kPoints - last;
            }
        } else if (first != 0) {
            last = protocol::kPoints - 1;
            w.pointCount = protocol::kPoints - first;
        }
    }
    w.firstIndex = first;
    w.lastIndex = last;
    if (direction == -1 ? last == 0 : first == 0) {
        w.firstIndex = w.lastIndex = w.pointCount = 0;
    }
}

float GuardedSlope(float a, float b) {
    if (std::fabs(ext(a)) < 1e-30L) return static_cast<float>(sign(a) * sign(b) * 1e30L);
    return static_cast<float>(ext(b) / ext(a));
}

float ChordValue(float x, float x1, float y1, float x2, float y2) {
    if (x2 == x1 || x == x1) return y1;
    return static_cast<float>(ext(y1) + (ext(x) - ext(x1)) * ((ext(y2) - ext(y1)) / (ext(x2) - ext(x1))));
}

int NextLocalMaximum(const PeakWindow& w, int n, int a) {
    const auto& cur = w.currents;
    int i = a + 1;
    if (i >= n) return -1;
    while (i < n) {
        int left = i - 1;
        while (cur[i] == cur[left] && left > 1)
            --left;
        if (cur[i] > cur[left]) {
            int right = i + 1;
            while (cur[i] == cur[right] && right < n)
                ++right;
            if (cur[i] > cur[right]) return i;
        }
        ++i;
    }
    return -1;
}

int NextConfirmedMaximum(const PeakWindow& w, int n, int a) {
    const auto& pot = w.potentials;
    const auto& cur = w.currents;
    int i = a;
    for (;;) {
        i = NextLocalMaximum(w, n, i);
        if (i == -1) return -1;
        auto slope = [&](int j) {
            return GuardedSlope(static_cast<float>(std::fabs(ext(pot[i]) - ext(pot[j]))),
                                static_cast<float>(ext(cur[i]) - ext(cur[j])));
        };
        bool leftPass = false;
        for (int j = i - 1; j >= 1; --j) {
            const float s = slope(j);
            if (s != 0 || j == 1) {
                leftPass = s > 0 || j == 1;
                break;
            }
        }
        bool rightPass = false;
        for (int j = i + 1; j <= n; ++j) {
            const float s = -slope(j);
            if (s != 0 || j == n) {
                rightPass = s < 0 || j == n;
                break;
            }
        }
        if (leftPass && rightPass) return i;
    }
}

BaseCostValue BaseCost(const PeakWindow& w, int n, int p, int l, int r) {
    BaseCostValue v;
    if (l - 1 < 1 || r + 1 > n || !positionValid(w, p, l) || !positionValid(w, p, r)) return v;
    v.valid = true;
    const ext width = std::fabs(ext(w.potentials[r]) - ext(w.potentials[l]));
    if (width == 0) return v;
    int witness = 0;
    const ext penalty = chordIsCut(w, l, r, witness) ? kPenalty : 0;
    v.hasCost = true;
    v.cost = static_cast<float>(20000.0L / width + penalty);
    return v;
}

BasePair WidestBaseDirect(const PeakWindow& w, int n, int p) {
    BasePair pair{p - 1, p + 1};
    const BaseCostValue start = BaseCost(w, n, p, p - 1, p + 1);
    float best = start.hasCost ? start.cost : std::numeric_limits<float>::infinity();
    for (int l = p - 1; BaseCost(w, n, p, l, p + 1).valid; --l) {
        for (int r = p + 1;; ++r) {
            const BaseCostValue c = BaseCost(w, n, p, l, r);
            if (!c.valid) break;
            if (c.hasCost && c.cost < best) {
                best = c.cost;
                pair = {l, r};
            }
        }
    }
    return pair;
}

BasePair WidestBase(const PeakWindow& w, int n, int p) {
    BasePair pair{p - 1, p + 1};
    const BaseCostValue start = BaseCost(w, n, p, p - 1, p + 1);
    if (!start.valid) return pair;
    float best = start.hasCost ? start.cost : std::numeric_limits<float>::infinity();
    // Validity of a pair splits into a test on l alone and a test on r alone, so the loops of the
    // direct form cover two fixed ranges.
    int lMin = p - 1;
    while (lMin - 1 >= 2 && positionValid(w, p, lMin - 1))
        --lMin;
    int rMax = p + 1;
    while (rMax + 2 <= n && positionValid(w, p, rMax + 1))
        ++rMax;
    int witness = 0;
    for (int l = p - 1; l >= lMin; --l) {
        for (int r = p + 1; r <= rMax; ++r) {
            const ext width = std::fabs(ext(w.potentials[r]) - ext(w.potentials[l]));
            if (width == 0) continue;
            const float plain = static_cast<float>(20000.0L / width);
            // A penalty can only raise the cost; a pair that cannot beat `best` without it is out.
            if (!(plain < best)) continue;
            const float cost =
                chordIsCut(w, l, r, witness) ? static_cast<float>(20000.0L / width + kPenalty) : plain;
            if (cost < best) {
                best = cost;
                pair = {l, r};
            }
        }
    }
    return pair;
}

WindowTriple FindPeakByExtrema(PeakWindow& w, bool direct) {
    const int n = w.pointCount - 1;
    w.pointCount = n;
    std::vector<WindowTriple> taken;
    int a = 1;
    for (;;) {
        const int p = NextConfirmedMaximum(w, n, a);
        if (p == -1) break;
        const BasePair b = direct ? WidestBaseDirect(w, n, p) : WidestBase(w, n, p);
        if (std::abs(b.right - p) >= 3 && std::abs(p - b.left) >= 3 && std::abs(b.right - b.left) >= 5)
            taken.push_back({b.left, b.right, p});
        a = p;
    }
    if (taken.empty()) return {};
    const auto width = [&](const WindowTriple& t) {
        return std::fabs(ext(w.potentials[t.right]) - ext(w.potentials[t.left]));
    };
    WindowTriple best = taken.front();
    ext bestWidth = width(best);
    for (std::size_t i = 1; i < taken.size(); ++i) {
        const ext wi = width(taken[i]);
        if (wi > bestWidth) {
            best = taken[i];
            bestWidth = wi;
        }
    }
    return best;
}

namespace {

struct TangentCandidate {
    double score = 0;
    int peak = 0;
    int firstEnd = 0;
    int secondEnd = 0;
};

class TangentSearch {
public:
    TangentSearch(PeakWindow& w, int c) : m_pot(w.potentials), m_cur(w.currents), m_c(c) {}

    void smooth() {
        for (int pass = 0; pass < 4; ++pass) {
            if (pass % 2 == 0) {
                for (int i = 1; i <= m_c - 1; ++i)
                    average(i, i + 1);
            } else {
                for (int i = m_c; i >= 2; --i)
                    average(i, i - 1);
            }
        }
    }

    void levels() {
        float ymin = 10000;
        float ymax = 0;
        m_iMin = 1;
        for (int i = 1; i <= m_c; ++i) {
            if (m_cur[i] < ymin) {
                ymin = m_cur[i];
                m_iMin = i;
            }
            if (m_cur[i] > ymax) ymax = m_cur[i];
        }
        m_dY = static_cast<double>(std::fabs(ext(ymax) - ext(ymin)) / 200);
        m_dX = static_cast<double>(std::fabs(ext(m_pot[m_c]) - ext(m_pot[1])) / 5);
    }

    // One phase: from the lowest point towards one end of the window (`dir` +1 towards C, -1
    // towards 1), a tangent after another, recording the peak over each. The two directions are not
    // mirror images: see tangentStep, and a tangent of no width ends the phase, rightward after
    // taking up a candidate slot of its own.
    void walk(int dir) {
        int cur = m_iMin;
        int e = 0;
        for (;;) {
            if (!tangentStep(dir, cur, e)) return;
            if (e == cur) {
                if (dir > 0) ++m_slot;
                return;
            }
            record(std::min(cur, e), std::max(cur, e), cur, e);
            ++m_slot;
            cur = e;
            if (reachedEnd(dir, e)) return;
        }
    }

    WindowTriple choose(int kind) const {
        double best = 0;
        const TangentCandidate* winner = nullptr;
        for (const auto& cand : m_candidates) {
            if (cand.score > best) {
                best = cand.score;
                winner = &cand;
            }
        }
        if (winner == nullptr || best == 0) return {};
        if (best <= 0.9 && kind != 1) return {};
        if (winner->firstEnd == 0 || winner->secondEnd == 0 || winner->peak == 0) return {};
        return {winner->firstEnd, winner->secondEnd, winner->peak};
    }

private:
    // Within three points of the end the walk heads for (within two of the first point leftward).
    bool reachedEnd(int dir, int x) const { return dir > 0 ? x >= m_c - 3 : x <= 3; }

    // Tilts the line from `cur` towards the far end until a point of the curve touches it far
    // enough away: `e` becomes that point. Rightward a line just above the curve moves `cur` on and
    // a point below the line counts as touching; leftward a point touches within dY on either side.
    // `e` keeps its value from the step before when no point touches. False when the phase ends.
    bool tangentStep(int dir, int& cur, int& e) {
        const int far = dir > 0 ? m_c : 1;
        for (;;) { // `continue` restarts the step at its first test
            if (reachedEnd(dir, cur) || m_pot[far] == m_pot[cur]) return false;
            bool restart = false;
            bool found = false;
            // The points between `cur` and the far end, always in ascending order.
            const int lo = dir > 0 ? cur + 1 : 1;
            const int hi = dir > 0 ? m_c : cur;
            for (int k = 0; k <= 200 && !restart && !found; ++k) {
                for (int at = lo; at <= hi; ++at) {
                    const ext l = tangent(cur, at, far, k);
                    const ext y = m_cur[at];
                    if (dir > 0 && l > y && y + m_dY >= l) {
                        cur += dir;
                        e = 0;
                        restart = true;
                        break;
                    }
                    const bool touches = dir > 0 ? y - l <= m_dY && ext(m_pot[at]) - ext(m_pot[cur]) > m_dX
                                                 : std::fabs(y - l) <= m_dY &&
                                                       std::fabs(ext(m_pot[at]) - ext(m_pot[cur])) > m_dX;
                    if (touches) {
                        e = at;
                        if (dir * (e - cur) > 3) {
                            found = true;
                        } else if (reachedEnd(dir, e)) {
                            return false;
                        } else {
                            cur = e;
                            restart = true;
                        }
                        break;
                    }
                }
            }
            if (restart) continue;
            if (e == 0) {
                cur += dir;
                if (reachedEnd(dir, cur)) return false;
                continue;
            }
            return true;
        }
    }

    void average(int i, int neighbour) {
        if (m_pot[i] == 0) return;
        const float t = static_cast<float>((ext(m_cur[i]) + ext(m_cur[neighbour])) / 2);
        if (m_pot[neighbour] != 0) m_cur[neighbour] = t;
    }

    // The tilted line from `from` towards `end`, at position `at`, tilt k.
    ext tangent(int from, int at, int end, int k) const {
        const ext v = ext(m_cur[from]) + ext(k) * ext(m_dY) * (ext(m_pot[at]) - ext(m_pot[from])) /
                                             (ext(m_pot[end]) - ext(m_pot[from]));
        return static_cast<double>(v);
    }

    // Heights over positions lo..hi above the chord cur..e; the greatest one is the candidate of
    // the current slot.
    void record(int lo, int hi, int cur, int e) {
        for (int i = lo; i <= hi; ++i) {
            const float chord = ChordValue(m_pot[i], m_pot[cur], m_cur[cur], m_pot[e], m_cur[e]);
            m_height[i - lo] = static_cast<float>(ext(m_cur[i]) - ext(chord));
        }
        double best = 0;
        for (int i = lo; i <= hi; ++i) {
            const float h = m_height[i - lo];
            if (h > best) {
                best = h;
                if (m_candidates.size() < std::size_t(m_slot)) m_candidates.resize(m_slot);
                m_candidates[m_slot - 1] = {best, i, cur, e};
            }
        }
    }

    std::array<float, kWindowCapacity + 1>& m_pot;
    std::array<float, kWindowCapacity + 1>& m_cur;
    const int m_c;
    int m_iMin = 1;
    double m_dY = 0;
    double m_dX = 0;
    int m_slot = 1;
    std::array<float, kWindowCapacity + 1> m_height{};
    std::vector<TangentCandidate> m_candidates;
};

} // namespace

WindowTriple FindPeakByTangents(PeakWindow& w, int kind, int direction) {
    w.pointCount -= 1;
    const int c = w.pointCount;
    if (c < 1) return {};
    if (direction == -1) reverseWindow(w, c);
    TangentSearch search(w, c);
    search.smooth();
    search.levels();
    search.walk(+1);
    search.walk(-1);
    WindowTriple t = search.choose(kind);
    if (direction == -1) {
        reverseWindow(w, c);
        if (t.found()) t = {c - t.left + 1, c - t.right + 1, c - t.peak + 1};
    }
    return t;
}

PeakStage AutoMarkPeak(PeakWindow& w, PeakMarks& marks, int kind, int direction,
                       common::OutsideDialogs* dialogs) {
    if (marks.markCount > 0 && dialogs) dialogs->numberedMessage(15);
    const auto& pot = w.potentials;
    const auto& cur = w.currents;
    auto setMark = [&](int n, int pos) { marks.mark(kind, n) = {double(pot[pos]), double(cur[pos])}; };

    const int count = w.pointCount;
    if (count >= 1) {
        int iMax = 1;
        for (int i = 1; i <= count; ++i)
            if (cur[i] >= cur[iMax]) iMax = i;
        setMark(3, iMax);
        int iL = 1;
        for (int i = 1; i <= iMax; ++i)
            if (cur[i] <= cur[iL]) iL = i;
        setMark(1, iL);
        int iR = iMax;
        for (int i = iMax; i <= count; ++i)
            if (cur[i] <= cur[iR]) iR = i;
        setMark(2, iR);
        const float lower = cur[iR] < cur[iL] ? cur[iR] : cur[iL];
        if (std::abs(iMax - iL) >= 15 && std::abs(iMax - iR) >= 15 &&
            kStageOneFactor * (ext(cur[iMax]) - ext(lower)) >= std::fabs(ext(cur[iR]) - ext(cur[iL]))) {
            marks.markCount = 3;
            return PeakStage::GlobalExtrema;
        }
    }

    PeakStage stage = PeakStage::LocalMaxima;
    WindowTriple t = FindPeakByExtrema(w);
    if (!t.found()) {
        stage = PeakStage::Tangents;
        t = FindPeakByTangents(w, kind, direction);
    }
    if (!t.found()) {
        if (marks.markCount > 0 && dialogs) dialogs->numberedMessage(16);
        marks.markCount = 0;
        marks.markMode = kMarkAutoFailed;
        return PeakStage::None;
    }
    setMark(1, t.left);
    setMark(2, t.right);
    setMark(3, t.peak);
    marks.markCount = 3;
    return stage;
}

double SnapToCurve(const PeakWindow& w, double x, int direction) {
    for (int i = 1; i <= w.pointCount; ++i) {
        const double p = w.potentials[i];
        if (direction == -1 ? p <= x : p >= x) return w.currents[i];
    }
    return 0;
}

double WindowNoise(const PeakWindow& w) {
    // Each current against the mean of its neighbours three points away on either side: over a
    // smooth curve (a baseline, a peak many points wide) that difference is the noise alone,
    // with a variance of 1.5 times that of one point for independent points. The median of the
    // absolute differences keeps a sharp feature from counting as noise.
    constexpr int kStep = 3;
    const int n = std::min(w.pointCount, kWindowCapacity);
    if (n < 4 * kStep) return 0;
    std::vector<double> d;
    d.reserve(std::size_t(n));
    for (int i = 1 + kStep; i + kStep <= n; ++i)
        d.push_back(std::fabs(double(w.currents[std::size_t(i)]) -
                              0.5 * (double(w.currents[std::size_t(i - kStep)]) +
                                     double(w.currents[std::size_t(i + kStep)]))));
    auto mid = d.begin() + std::ptrdiff_t(d.size() / 2);
    std::nth_element(d.begin(), mid, d.end());
    // 1.4826 × median of |N(0, s)| is s.
    return 1.4826 * *mid / std::sqrt(1.5);
}

} // namespace ketra::processing

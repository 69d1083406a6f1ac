#pragma once
// The progress of a long `db index` run as the user sees it: on a terminal one line rewritten in
// place, in a log (stderr sent to a file) a plain line at every tenth of the files. A run that ends
// within a second shows nothing.
#include "archive/Indexer.h"

#include <chrono>
#include <functional>
#include <ostream>
#include <string>

namespace ketra::archive {

// "Протоколы: 1234 из 10000, записано 1200, уже в архиве 30, не прочитано 4" (", отказано N" when
// the database refused some).
std::string indexProgressText(const IndexProgress& progress);

class IndexProgressPrinter {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // `terminal`: the line is rewritten in place (carriage return), at most ten times a second.
    IndexProgressPrinter(std::ostream& out, bool terminal, Clock clock = &std::chrono::steady_clock::now);
    // The run as it stands now (the first call starts its clock).
    void update(const IndexProgress& progress);
    // The run is over: the last state, if anything was shown, and the line ended.
    void finish();

    static constexpr std::chrono::milliseconds kQuietStart{1000};
    static constexpr std::chrono::milliseconds kTerminalInterval{100};

private:
    void show(const IndexProgress& progress);

    std::ostream& m_out;
    bool m_terminal;
    Clock m_clock;
    std::chrono::steady_clock::time_point m_start{};
    std::chrono::steady_clock::time_point m_shownAt{};
    bool m_started = false;
    bool m_shown = false;
    bool m_finished = false;
    int m_tenthShown = -1;
    std::size_t m_width = 0;
    std::string m_lastText;
    IndexProgress m_last;
};

} // namespace ketra::archive

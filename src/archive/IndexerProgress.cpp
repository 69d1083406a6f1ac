/*
 * Formats index-run counters as one line and paces its printing: update keeps the latest counters
 * and says nothing until kQuietStart after its first call. After that it redraws one terminal line
 * at most every kTerminalInterval, or, in a log, prints a line whenever the done share reaches a
 * new tenth. finish shows the last state once, and only if anything was shown before.
 */
#include "archive/IndexerProgress.h"

#include <QCoreApplication>
#include <QString>

namespace ketra::archive {

std::string indexProgressText(const IndexProgress& p) {
    QString text =
        QCoreApplication::translate("IndexerProgress",
                                    "Протоколы: %1 из %2, записано %3, уже в архиве %4, не прочитано %5")
            .arg(p.done)
            .arg(p.total)
            .arg(p.recorded)
            .arg(p.known)
            .arg(p.unreadable);
    // The refusal count is added only when there are some, so runs without refusals keep the
    // shorter line.
    if (p.refused > 0) text += QCoreApplication::translate("IndexerProgress", ", отказано %1").arg(p.refused);
    return text.toStdString();
}

IndexProgressPrinter::IndexProgressPrinter(std::ostream& out, bool terminal, Clock clock)
    : m_out(out), m_terminal(terminal), m_clock(std::move(clock)) {}

void IndexProgressPrinter::update(const IndexProgress& progress) {
    if (m_finished) return;
    m_last = progress;
    const auto now = m_clock();
    if (!m_started) {
        m_started = true;
        m_start = now;
    }
    // A zero total also keeps the tenth division below from running.
    if (now - m_start < kQuietStart || progress.total == 0) return;
    if (m_terminal) {
        if (m_shown && now - m_shownAt < kTerminalInterval) return;
        m_shownAt = now;
        show(progress);
        return;
    }
    // Whole tenths: done 1234 of total 10000 gives 12340 / 10000 = 1; m_tenthShown starts at -1,
    // so the first update past the quiet start always prints.
    const int tenth = static_cast<int>(progress.done * 10 / progress.total);
    if (tenth == m_tenthShown) return;
    m_tenthShown = tenth;
    show(progress);
}

void IndexProgressPrinter::finish() {
    if (m_finished) return;
    m_finished = true;
    if (!m_shown) return;
    if (m_terminal) {
        show(m_last);
        m_out << '\n';
    } else if (indexProgressText(m_last) != m_lastText) {
        show(m_last); // the end, unless the last line said it already
    }
    m_out.flush();
}

void IndexProgressPrinter::show(const IndexProgress& progress) {
    const std::string text = indexProgressText(progress);
    m_lastText = text;
    if (!m_terminal) {
        m_out << text << '\n';
        m_out.flush();
        m_shown = true;
        return;
    }
    // Letters, not bytes: the line is cleared to the width it had.
    const auto width = static_cast<std::size_t>(QString::fromStdString(text).size());
    m_out << '\r' << text;
    // Spaces cover what a longer earlier line left behind; m_width only grows, so it is the widest
    // line drawn so far.
    if (width < m_width) m_out << std::string(m_width - width, ' ');
    m_width = std::max(m_width, width);
    m_out.flush();
    m_shown = true;
}

} // namespace ketra::archive

/*
 * Keeps the process's one archive observer in an atomic pointer and passes protocol events to it.
 * notifyArchive reads the pointer once per event and does nothing when it is null.
 * notifyMethodApplied trims the method number and sends a MethodApplied event through
 * notifyArchive.
 */
#include "protocol/ArchiveEvents.h"

#include <atomic>

namespace ketra::protocol {
namespace {
// Atomic, so an install on one thread and a notify on another never race on the pointer itself.
std::atomic<ArchiveObserver*> g_observer{nullptr};
} // namespace

void installArchiveObserver(ArchiveObserver* observer) { g_observer.store(observer); }

ArchiveObserver* archiveObserver() { return g_observer.load(); }

void notifyArchive(const ArchiveEvent& event) {
    // Loaded once, so a check and a call in the same notify always use the same observer.
    ArchiveObserver* observer = g_observer.load();
    if (observer == nullptr) return;
    try {
        observer->protocolEvent(event);
    } catch (...) {
        // The protocol is stored; the archive's own failure is its own to report.
    }
}

void notifyMethodApplied(const std::filesystem::path& protocolPath, std::string_view methodNumber) {
    while (!methodNumber.empty() && methodNumber.front() == ' ') methodNumber.remove_prefix(1);
    while (!methodNumber.empty() && methodNumber.back() == ' ') methodNumber.remove_suffix(1);
    ArchiveEvent event;
    event.kind = ArchiveEventKind::MethodApplied;
    event.protocolPath = protocolPath;
    // For example, "  12 " becomes "методика №12".
    event.detail = "методика №" + std::string(methodNumber);
    notifyArchive(event);
}

} // namespace ketra::protocol

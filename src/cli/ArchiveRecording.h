#pragma once
// The archive recorder of ketra-cli: the commands that store results or curves (process, demo,
// measure) record them in the workspace's archive.
#include "archive/Recorder.h"
#include "cli/Command.h"

#include <QCoreApplication>

#include <filesystem>
#include <memory>
#include <string_view>

namespace ketra::cli {

// While it lives the recorder is the core's archive observer. Made with `--db URL` taken out of
// `args`; the workspace is `--base DIR`, else the installed workspace, else the current folder.
// Ending it sends what waits (within a limit) and says on stderr what stayed in the spool.
class ArchiveRecording {
public:
    ArchiveRecording(std::string_view command, Args& args);
    ~ArchiveRecording();
    ArchiveRecording(const ArchiveRecording&) = delete;
    ArchiveRecording& operator=(const ArchiveRecording&) = delete;

private:
    void printAnchor() const;

    std::filesystem::path m_anchorFile; // the protocol `process` stored results in
    // Qt SQL loads its drivers as plug-ins, which needs an application object.
    std::unique_ptr<QCoreApplication> m_app;
    std::unique_ptr<archive::Recorder> m_recorder;
};

} // namespace ketra::cli

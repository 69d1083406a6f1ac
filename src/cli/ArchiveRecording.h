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
// A one-off `--db` sends only what this run records; what waits for the workspace's archive stays.
class ArchiveRecording {
public:
    ArchiveRecording(std::string_view command, Args& args);
    ~ArchiveRecording();
    // Sends what this run recorded (within a limit), says on stderr what did not reach the archive,
    // and returns the command's exit code, or kExitNotArchived when a recording of this run reached
    // neither the spool nor the archive (the results are in the protocol only).
    int finish(int commandCode);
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

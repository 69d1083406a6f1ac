// The program: the main window over the program directory, which is the current directory, or for
// an installed program the user's own workspace.
#include "archive/Archive.h"
#include "archive/url/DatabaseUrl.h"
#include "archive/Recorder.h"
#include "common/Installation.h"
#include "common/RuntimeDir.h"
#include "common/Version.h"
#include "language/Language.h"
#include "ui/QtDialogs.h"
#include "shell/windows/MDIKetra.h"
#include "simulator/SimulatorBackend.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>

#include <cstdio>
#include <cstring>
#include <filesystem>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("ketra %s (commit %s)\n", ketra::common::kProgramVersion, ketra::common::kProgramCommit);
            return 0;
        }
    }
    std::string languageError;
    const auto language = ketra::language::takeLanguageOption(argc, argv, &languageError);
    if (!languageError.empty()) {
        std::fprintf(stderr, "ketra: %s\n", languageError.c_str());
        return 2;
    }
    ketra::common::provideRuntimeDir(); // before Qt, which would warn that there is none
    ketra::simulator::registerSimulatorBackend();
    QApplication app(argc, argv);
    if (std::string why; !ketra::ui::prepareProgramApplication(language, &why))
        std::fprintf(stderr, "ketra: %s\n", why.c_str());
    std::string error;
    if (const auto workspace = ketra::common::installedWorkspace(&error)) {
        std::error_code ec;
        if (!workspace->empty()) std::filesystem::current_path(*workspace, ec);
        if (workspace->empty() || ec) {
            if (ec) error = ec.message();
            QMessageBox::critical(nullptr, QStringLiteral("Рабочая папка программы"),
                                  QStringLiteral("Не удалось подготовить рабочую папку программы:\n") +
                                      QString::fromStdString(error));
            return 1;
        }
    }
    ketra::ui::QtDialogs dialogs;
    const std::filesystem::path programDir = std::filesystem::current_path();
    ketra::shell::TForm_main window(programDir, dialogs);
    dialogs.setParent(&window);
    // A port opened or a run ended as planned is said in the status line, not in a box to click away.
    dialogs.setNoticeLine([&window](const QString& text) { window.statusBar()->showMessage(text, 15000); });

    // Every result stored, every curve measured goes to the results archive, off this thread; what
    // does not reach it (the database out of reach, the spool not writable, a recording refused) the
    // status bar says in red until it is resolved, and a recording that cannot even be spooled is
    // told once in a message.
    auto recorder = std::make_unique<ketra::archive::Recorder>(
        ketra::archive::url::chooseDatabaseUrl("", programDir).text, ketra::archive::defaultSpoolPath(programDir),
        "ketra", ketra::archive::workspaceArchiveUrl(programDir));
    auto* archiveState = new QLabel(&window);
    archiveState->setStyleSheet(QStringLiteral("color: #b00000"));
    archiveState->hide();
    window.statusBar()->addPermanentWidget(archiveState);
    auto alarm = std::make_shared<ketra::archive::SpoolAlarm>();
    const auto showState = [archiveState, alarm, &window](const ketra::archive::RecorderState& st) {
        const QString text = QString::fromStdString(ketra::archive::statusText(st));
        archiveState->setText(text);
        archiveState->setToolTip(QString::fromStdString(st.lastError));
        archiveState->setVisible(!text.isEmpty());
        if (const auto message = alarm->messageFor(st))
            QMessageBox::warning(&window, QStringLiteral("Архив результатов"), QString::fromStdString(*message));
    };
    recorder->setStateCallback([archiveState, showState](const ketra::archive::RecorderState& st) {
        QMetaObject::invokeMethod(archiveState, [showState, st] { showState(st); }, Qt::QueuedConnection);
    });
    ketra::protocol::installArchiveObserver(recorder.get());
    // Report 2 names the archive entry of the protocol's bytes as they are now.
    window.model().hooks.archiveAnchor = [url = recorder->url()](const std::filesystem::path& file) {
        return ketra::archive::protocolAnchor(url, file);
    };

    window.showMaximized();
    const int code = app.exec();
    ketra::protocol::installArchiveObserver(nullptr);
    recorder->setStateCallback({});
    recorder->flush(std::chrono::seconds(10));
    recorder.reset();
    return code;
}

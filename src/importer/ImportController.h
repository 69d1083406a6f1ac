#pragma once
// The import as one session, driven alike by `ketra-cli import` and by the window "Импорт кривых…":
// the files read, the kind of each curve, the elements and the additions data, then the protocol
// built and written.
#include "importer/ProtocolBuilder.h"
#include "importer/Readers.h"

#include <filesystem>
#include <string>
#include <vector>

namespace ketra::importer {

class ImportController {
public:
    explicit ImportController(std::filesystem::path programDir = ".");

    // How files are read from now on (units where a file names none, the table's layout).
    ReadOptions& readOptions() { return m_options; }

    // Reads a file and adds its curves after those already there. On failure nothing is added and
    // `error` names the file, line and column.
    bool addFile(const std::filesystem::path& path, std::string* error);
    // Reads every file again with the current read options (after the units changed); on failure
    // the files stay as they were.
    bool rereadFiles(std::string* error);
    void clearFiles();
    const std::vector<CurveFile>& files() const { return m_files; }

    // Curves are numbered from 1 over all files in order.
    int curveCount() const;
    const Curve& curve(int number) const;
    const CurveFile& fileOfCurve(int number) const;
    // The kind a curve is given (1..6), 0 for none.
    int kindOf(int number) const;
    // Gives the curve a kind (0: none); it leaves any kind it had.
    void setKind(int number, int kind);

    // The methods of the library under the program directory, for choosing one: number and a
    // caption "N — Zn: name" (UTF-8). Empty when the library cannot be read.
    struct LibraryMethod {
        std::string number;
        std::string caption;
    };
    std::vector<LibraryMethod> libraryMethods() const;

    ImportRequest& request() { return m_request; }
    const ImportRequest& request() const { return m_request; }

    // The protocol as it would be written.
    BuildResult build() const;
    // Builds and writes the protocol atomically. An existing file is replaced only with `replace`.
    // On failure nothing is written and `error` says why (in the interface's language).
    // `warnings` gets what the build warns of (downward peaks, too few significant digits).
    bool write(const std::filesystem::path& out, bool replace, std::string* error,
               std::vector<std::string>* warnings = nullptr) const;

    // What the files hold: format, curves, points, potential span, units, the readings the
    // instrument flagged and the measurement's parameters (UTF-8, one line a curve), in the
    // interface's language; the parameters' numbers with `separator`.
    std::string listing(char separator = ',') const;

private:
    std::filesystem::path m_programDir;
    ReadOptions m_options;
    std::vector<std::filesystem::path> m_paths;
    std::vector<CurveFile> m_files;
    ImportRequest m_request;
};

} // namespace ketra::importer

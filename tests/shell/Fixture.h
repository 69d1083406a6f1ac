/*
 * Test helpers for protocol files on disk. sampleRecord builds a protocol record with fixed
 * method, elements and curve values. ProgramDir makes a temporary program directory with the
 * Base_Pr/Base and Base_Pr/DLLKTR folders and, by default, display and graph settings;
 * writeProtocol saves protocols into its Base folder. readBack reads a saved file into a fresh
 * record, so tests write with writeProtocol and then check with readBack.
 */
#pragma once
// A program directory in a temporary folder with the Base_Pr tree, and small protocols.
#include "common/BasePath.h"
#include "protocol/ProtocolFile.h"
#include "protocol/ProtocolRecord.h"
#include "settings_lib/SettingsFiles.h"

#include <filesystem>
#include <random>
#include <string>

namespace ketra::testing {

inline protocol::ProtocolRecord sampleRecord(int curves = 2) {
    protocol::ProtocolRecord r;
    r.methodNumber = "12";
    r.sweepDirection = "[+]";
    r.accumulationPotential = -1.0;
    r.sweepAmplitude = 1.0;
    r.elementSymbol(1) = "Zn";
    r.elementSymbol(2) = "Cd";
    r.elementSymbol(3) = "Zn"; // same as the main element: its marks are not used
    r.elementLabel(1).assignUtf8("Цинк");
    r.rangeMin(1) = -0.6;
    r.rangeMax(1) = -0.4;
    r.reductionPotential(1) = -0.5;
    r.curveCount = static_cast<std::uint8_t>(curves);
    for (int k = 1; k <= curves; ++k)
        for (int i = 1; i <= protocol::kPoints; ++i) {
            // Potentials step by 1/500 from -1.0, so point 251 lies at -0.5. Currents are 100·k +
            // i, so point 250 of curve 2 holds 450, and no two curves share values.
            r.potential(k, i) = -1.0 + (i - 1) / 500.0;
            r.current(k, i) = 100.0 * k + i;
        }
    return r;
}

class ProgramDir {
public:
    explicit ProgramDir(bool withSettings = true) {
        std::random_device rd;
        // The random suffix makes it unlikely that two fixtures share a folder.
        m_dir = std::filesystem::temp_directory_path() / ("ketra-shell-" + std::to_string(rd()));
        std::filesystem::create_directories(m_dir / "Base_Pr" / "Base");
        std::filesystem::create_directories(m_dir / "Base_Pr" / "DLLKTR");
        if (withSettings) {
            settings::writeDisplaySettings(m_dir, settings::defaultDisplaySettings());
            settings::writeGraphDesign(settings::graphDesignPath(m_dir), settings::defaultGraphDesign());
        }
    }
    ~ProgramDir() {
        std::error_code ec;
        // Tests may have made m_dir the current directory, so the destructor leaves it before
        // removing the tree. The error_code overloads keep the destructor from throwing.
        std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
        std::filesystem::remove_all(m_dir, ec);
    }
    const std::filesystem::path& path() const { return m_dir; }
    std::filesystem::path base() const { return m_dir / "Base_Pr" / "Base"; }
    std::string writeProtocol(const std::string& name, const protocol::ProtocolRecord& r) const {
        const auto p = base() / name;
        protocol::writeProtocolFile(p, r);
        return p.string();
    }

private:
    std::filesystem::path m_dir;
};

inline protocol::ProtocolRecord readBack(const std::string& path) {
    protocol::ProtocolRecord r;
    common::RecordingDialogs sink;
    // Any messages the reader raises go to a recording sink that is then dropped.
    protocol::readProtocolFile(path, r, sink);
    return r;
}

} // namespace ketra::testing

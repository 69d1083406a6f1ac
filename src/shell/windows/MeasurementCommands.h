#pragma once
// Measurement: the measurement mode and its runs, the instrument connection and its port, the
// training cell of the simulator, and the settings (which may change the port).
#include "instrument/MeasurementRun.h"
#include "shell/Commands.h"

#include <memory>
#include <optional>

namespace ketra::document {
struct DocumentWindow;
}
namespace ketra::instrument {
class TZorvComm;
}
namespace ketra::simulator {
class TrainingCellDock;
}

namespace ketra::shell {

class TForm_main;

class MeasurementCommands : public CommandHandler {
public:
    // Makes the program's one instrument connection (no port is opened yet) and the training cell.
    explicit MeasurementCommands(TForm_main& main);
    ~MeasurementCommands() override;
    std::vector<Cmd> commands() const override;
    void run(Cmd cmd, int param) override;

    // Enters or leaves the measurement link of a document (false: refused, nothing changed).
    bool link(document::DocumentWindow& w, bool on);
    // Leaves measurement mode in the window of `w`, if it is the one measuring.
    void stopMeasurement(const document::DocumentWindow& w);
    void stopRun();
    void closePort();
    // Leaves every measurement and closes the port: the main window closes.
    void shutDown();
    simulator::TrainingCellDock* trainingCell() const { return m_cellDock; }
    // The program's one instrument connection; the measuring document borrows it.
    instrument::TZorvComm& connection() const { return *m_connection; }
    void setTiming(const instrument::MeasurementTiming& timing) { m_timing = timing; }

private:
    void toggleMode();
    void settings();
    void curveStored();
    void additionsOfMeasurement();

    TForm_main& m_main;
    simulator::TrainingCellDock* m_cellDock = nullptr;
    std::unique_ptr<instrument::TZorvComm> m_connection;
    instrument::MeasurementModeSlot m_slot;
    std::optional<instrument::MeasurementTiming> m_timing;
};

} // namespace ketra::shell

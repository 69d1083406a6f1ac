#pragma once
// The run buffer commands of the "Правка" menu act on the measurement controller of the window.
#include "document/CurveEditing.h"
#include "instrument/MeasurementRun.h"

namespace ketra::document {

class MeasurementRunBuffer : public RunBuffer {
public:
    explicit MeasurementRunBuffer(instrument::MeasurementRun& run) : m_run(run) {}
    void setCurrentKind(int kind) override { m_run.setCurrentKind(kind); }
    int currentKind() const override { return m_run.currentKind(); }
    int runNumber() const override { return m_run.runNumber(); }
    void loadRuns(int count) override { m_run.loadRuns(count); }
    void loadOneMoreRun() override { m_run.loadOneMoreRun(); }
    void removeLastRun() override { m_run.removeLastRun(); }
    void removeAllRuns() override { m_run.removeAllRuns(); }

private:
    instrument::MeasurementRun& m_run;
};

} // namespace ketra::document

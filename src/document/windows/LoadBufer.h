#pragma once
// The buffer loader of the "Правка" menu: the run files of each kind with their date and point
// count, a preview of the chosen run, and loading the ticked runs as the measurement's runs.
#include "dialogs/Dialogs.h"
#include "protocol/ProtocolRecord.h"

#include <QDialog>

#include <filesystem>
#include <vector>

class QComboBox;
class QTableWidget;

namespace ketra::ui {
class VoltammogramChart;
}

namespace ketra::document {

class TForm_LoadBufer : public QDialog {
    Q_OBJECT
public:
    TForm_LoadBufer(std::filesystem::path programDir, int kind, dialogs::Dialogs& dialogs,
                    QWidget* parent = nullptr);

    int kind() const;
    void setKind(int kind);
    // Runs listed for the kind, in table order.
    std::vector<int> listedRuns() const;
    void setTicked(int run, bool ticked);
    // Shows the run on the preview chart.
    void preview(int run);
    // "Загрузить": the ticked runs become runs 1..n; the dialog closes when the files were rewritten.
    void load();
    // The number of runs loaded, or -1 when the dialog was closed without loading.
    int loaded() const { return m_loaded; }

    QTableWidget* table() const { return m_table; }
    ui::VoltammogramChart* chart() const { return m_chart; }

private:
    void fill();

    std::filesystem::path m_dir;
    dialogs::Dialogs& m_dialogs;
    QComboBox* m_kinds;
    QTableWidget* m_table;
    ui::VoltammogramChart* m_chart;
    // The preview shows runs only: a protocol without curves.
    protocol::ProtocolRecord m_noCurves;
    int m_loaded = -1;
};

// LoadBufer: the dialog, modal. Returns the count loaded (the run number) or -1; `kind` becomes the
// kind the runs were loaded for.
int LoadBufer(const std::filesystem::path& programDir, int& kind, dialogs::Dialogs& dialogs, QWidget* parent);

} // namespace ketra::document

#pragma once
// The training cell: when the analyser's port is the built-in simulator, this panel shows the
// simulated cell and lets the user fill it as at the bench (electrolyte, sample, standards), so a
// whole analysis can be rehearsed without an analyser. Until the user changes the cell by hand, the
// cell follows the kind being measured as the command-line tool fills it.
#include "dialogs/Dialogs.h"
#include "protocol/ProtocolRecord.h"

#include <QDockWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;

namespace ketra::serial {
class TrainingCell;
}

namespace ketra::simulator {

class TrainingCellDock : public QDockWidget {
    Q_OBJECT
public:
    explicit TrainingCellDock(dialogs::Dialogs& dialogs, QWidget* parent = nullptr);

    // The cell shown and filled: the one the connected device hands out (null: none).
    void setCell(serial::TrainingCell* cell);
    serial::TrainingCell* cell() const { return m_cell; }
    // Before a start of `kind`: the cell is made ready for it unless the user filled it by hand.
    void prepareForKind(int kind, const protocol::ProtocolRecord& record);
    bool followsKind() const;
    void setFollowsKind(bool on);
    QLineEdit* sampleEdit() const { return m_sample; }
    QString contentsText() const;

    // The actions of the panel's buttons (each counts as filling by hand).
    void electrolyteOnly();
    bool addSample();
    bool addStandard();

private:
    void refresh();
    void handFilled();

    dialogs::Dialogs& m_dialogs;
    serial::TrainingCell* m_cell = nullptr;
    QCheckBox* m_follow;
    QLineEdit* m_sample;
    QDoubleSpinBox* m_electrolyte;
    QDoubleSpinBox* m_sampleVolume;
    QComboBox* m_element;
    QDoubleSpinBox* m_standardConcentration;
    QDoubleSpinBox* m_standardVolume;
    QLabel* m_contents;
    QLabel* m_error;
};

} // namespace ketra::simulator

#pragma once
// The method text editor window: toolbar, font bar, ruler, text, status bar, style column and the
// purpose strip. Files, questions and the closing check are the session's; the window renders the
// document and forwards commands.
#include "editor_lib/EditorSession.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

#include <filesystem>
#include <string>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QTextCharFormat;
class QTextEdit;
class QToolButton;
class QVBoxLayout;

namespace ketra::editor {

class RulerBar;
class RulerMarker;

class TForm_Edit : public QDialog {
    Q_OBJECT
public:
    // `methodNumber` and `programDirectory` as the export received them (UTF-8).
    TForm_Edit(const std::string& methodNumber, const std::filesystem::path& programDirectory,
               dialogs::Dialogs& dialogs, QWidget* parent = nullptr);
    ~TForm_Edit() override;

    EditorSession& session() { return m_session; }
    QTextEdit* textEdit() const { return m_text; }

    // Prints the formatted text as one job titled with the document's name.
    void printTo(QPrinter& printer);
    // Writes the text as PDF (replacing the file atomically); false with the error shown.
    bool exportPdf(const std::filesystem::path& file);

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ToolRow;
    struct StyleRow;
    void buildWindow();
    QWidget* buildToolbar();
    QWidget* buildFontBar();
    QVBoxLayout* buildWorkArea();
    QWidget* buildStyleColumn();
    void buildMenu();
    QToolButton* toolButton(const char* objectName, const QString& text, const QString& purpose);
    QToolButton* styleButton(const char* objectName, const QString& text, const QString& purpose);

    // Commands.
    void newCommand();
    void openCommand();
    void saveCommand();
    void saveAsCommand();
    void printCommand();
    void pdfCommand();
    void fontDialogCommand();
    void exitWithoutSaving();

    // Formatting.
    void applyToTarget(const QTextCharFormat& format);
    void styleClicked(QToolButton* button, bool down);
    void alignmentClicked(QToolButton* button, bool down);
    void bulletsClicked(bool down);
    void fontNameChosen(const QString& text);
    void sizeEntered();
    void sizeStep(int delta);
    // Presses `button` of its group (releasing the others of the group) or releases it.
    void setDown(QToolButton* button, bool down);

    // Keeping the controls in line.
    void selectionChange();
    void showCaretPosition();
    void refreshModified();
    void refreshPasteCommand();
    void refreshCaption();
    void placeMarkers();
    void markerPressed(RulerMarker* marker, int x);
    void markerMoved(RulerMarker* marker, int x);
    void markerReleased(RulerMarker* marker);

    void filesDropped(const QList<QUrl>& urls);
    // Runs a command; an exception becomes the error box, never leaves a slot.
    template <class F> void guarded(F&& f);

    dialogs::Dialogs& m_dialogs;
    QTextEdit* m_text = nullptr;
    EditorSession m_session;
    bool m_loaded = false;
    bool m_syncingControls = false;
    int m_markerGrabOffset = 0;
    bool m_markerDragging = false;

    QLabel* m_numberLabel = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_purpose = nullptr;
    QLabel* m_panel1 = nullptr;
    QLabel* m_panel2 = nullptr;
    QLabel* m_panel3 = nullptr;
    RulerBar* m_ruler = nullptr;
    RulerMarker* m_firstMarker = nullptr;
    RulerMarker* m_leftMarker = nullptr;
    RulerMarker* m_rightMarker = nullptr;
    QComboBox* m_fontName = nullptr;
    QLineEdit* m_fontSize = nullptr;

    QToolButton* m_undoButton = nullptr;
    QToolButton* m_cutButton = nullptr;
    QToolButton* m_copyButton = nullptr;
    QToolButton* m_pasteButton = nullptr;
    QToolButton* m_bold = nullptr;
    QToolButton* m_italic = nullptr;
    QToolButton* m_underline = nullptr;
    QToolButton* m_left = nullptr;
    QToolButton* m_centre = nullptr;
    QToolButton* m_right = nullptr;
    QToolButton* m_bullets = nullptr;
    QAction* m_undoAction = nullptr;
    QAction* m_cutAction = nullptr;
    QAction* m_copyAction = nullptr;
    QAction* m_pasteAction = nullptr;

    QHash<QObject*, QString> m_purposes;
};

} // namespace ketra::editor

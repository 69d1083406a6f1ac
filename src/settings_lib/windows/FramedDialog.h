#pragma once
// The look the settings windows share: no system border, an outline with cut top corners, a title
// strip that moves the window when dragged, a close box, and a status line that shows the purpose
// of the control under the mouse.
#include <QDialog>
#include <QString>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace ketra::settings {

class TitleStrip : public QWidget {
    Q_OBJECT
public:
    explicit TitleStrip(const QString& text, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return m_text; }
    QToolButton* closeBox() const { return m_close; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_text;
    QToolButton* m_close;
    QPoint m_grab;
};

class FramedDialog : public QDialog {
    Q_OBJECT
public:
    FramedDialog(const QString& caption, const QString& title, QWidget* parent = nullptr);

    TitleStrip* titleStrip() const { return m_title; }
    QLabel* statusLine() const { return m_status; }
    // The text the status line shows while the mouse is over `w`.
    void setStatusText(QWidget* w, const QString& text);

protected:
    // The content goes between the title strip and the status line.
    QVBoxLayout* body() const { return m_body; }
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TitleStrip* m_title;
    QVBoxLayout* m_body;
    QLabel* m_status;
};

// The size of the cut of each top corner, in pixels.
inline constexpr int kCornerCut = 14;

} // namespace ketra::settings

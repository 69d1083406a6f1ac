/*
 * Builds and runs the modal method-text editor around one QTextEdit: a toolbar, a font bar, a
 * ruler with three draggable indent markers, the text, status panels, a style column and a menu.
 * Loading, saving, captions and the close question go through m_session, which works on the text's
 * document; m_dialogs shows errors and file choices. Signals are connected through connectGuarded
 * or wrapped in guarded, so a failing command is reported in an error box. Caret, selection and
 * format changes run selectionChange, which copies the current formatting into the buttons, font
 * fields and ruler while m_syncingControls makes the click handlers return early. A marker drag
 * runs through markerPressed, markerMoved and markerReleased, and placeMarkers leaves the markers
 * alone while m_markerDragging is set.
 */
#include "editor_lib/windows/LEdit.h"

#include "common/Guarded.h"
#include "editor_lib/Ruler.h"
#include "editor_lib/TextPdf.h"
#include "ui/QtGuarded.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFontDatabase>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <exception>
#include <functional>
#include <system_error>

namespace ketra::editor {

// The ruler's three markers: small triangles the user drags with the mouse.
class RulerMarker : public QWidget {
public:
    enum class Kind { First, Left, Right };
    // The marker is 10 pixels wide. markerPressed takes half of that, 5, as the grab offset that
    // the Ruler.h conversions expect.
    RulerMarker(Kind kind, QWidget* parent) : QWidget(parent), m_kind(kind) {
        setFixedSize(10, 9);
        setCursor(Qt::SizeHorCursor);
    }
    Kind kind() const { return m_kind; }
    // The form fills these callbacks in buildWorkArea. The int passed is the pointer's x in the
    // marker's own coordinates, cut to whole pixels.
    std::function<void(int)> onPress;
    std::function<void(int)> onMove;
    std::function<void()> onRelease;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(40, 70, 140));
        p.setPen(Qt::NoPen);
        const int w = width(), h = height();
        // The First marker hangs from the top edge, pointing down; Left and Right stand on the
        // bottom edge, pointing up.
        if (m_kind == Kind::First)
            p.drawPolygon(QPolygon({QPoint(0, 0), QPoint(w, 0), QPoint(w / 2, h)}));
        else
            p.drawPolygon(QPolygon({QPoint(w / 2, 0), QPoint(w, h), QPoint(0, h)}));
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && onPress) onPress(int(e->position().x()));
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        // During a move, button() reports no button, so the set of held buttons is tested instead;
        // moving without the left button held does nothing.
        if ((e->buttons() & Qt::LeftButton) && onMove) onMove(int(e->position().x()));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The release passes no position: the form reads the marker's current x, which the last
        // move already set.
        if (e->button() == Qt::LeftButton && onRelease) onRelease();
    }

private:
    Kind m_kind;
};

// The ruler: a base line with a tick at every tab stop, under the markers.
class RulerBar : public QWidget {
public:
    explicit RulerBar(QWidget* parent) : QWidget(parent) {
        setFixedHeight(26);
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(236, 240, 248));
        setPalette(pal);
    }
    // The tab stop is in pixels. The 80 is only a starting value; buildWorkArea overwrites it
    // once, from the text's tab stop distance.
    double tabStop = 80;
    // The form re-places the markers here, because the right marker's edge depends on the ruler's
    // width.
    std::function<void()> onResize;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QColor(90, 90, 110));
        // The base line keeps its left offset at both ends.
        const int y = height() / 2;
        // The 6-pixel gutter at each end is the same 6 that the marker formulas in Ruler.cpp
        // subtract and add.
        p.drawLine(6, y, width() - 6, y);
        // At most 100 ticks are drawn, and the loop stops at the first tick beyond the right end.
        // With tabStop 80 on a 400-pixel ruler, ticks fall at 86, 166, 246 and 326; 406 exceeds
        // 394 and ends the loop.
        for (int i = 1; i <= 100; ++i) {
            const int x = 6 + int(i * tabStop);
            if (x > width() - 6) break;
            p.drawLine(x, y - 3, x, y + 3);
        }
    }
    void resizeEvent(QResizeEvent* e) override {
        // The base handler runs first, and only then the callback, so placeMarkers sees the new
        // width.
        QWidget::resizeEvent(e);
        if (onResize) onResize();
    }
};

namespace {

// Four lines of text aligned as the button aligns a paragraph.
QIcon alignmentIcon(Qt::Alignment a) {
    // The pixmap is cleared to transparent, so only the four strokes show on the button.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(QColor(30, 30, 40), 1.6));
    const int lengths[4] = {14, 9, 14, 7};
    for (int i = 0; i < 4; ++i) {
        const int len = lengths[i];
        // The strokes are at y 2, 6, 10 and 14. For the 9-pixel line, x is 1 when aligned left, 6
        // when aligned right and 3 when centred, since (16-9)/2 = 3.
        const int x = a == Qt::AlignLeft ? 1 : a == Qt::AlignRight ? 15 - len : (16 - len) / 2;
        p.drawLine(x, 2 + i * 4, x + len, 2 + i * 4);
    }
    return QIcon(pm);
}

// The purpose texts are only marked for translation in the row tables; both the prefix and the
// purpose are translated here, at run time.
QString purposeText(const char* what) {
    return QCoreApplication::translate("TForm_Edit", "Назначение : ") +
           QCoreApplication::translate("TForm_Edit", what);
}

// Only local files are kept. Remote URLs are dropped, and an empty result makes eventFilter refuse
// the drag.
std::vector<std::filesystem::path> localFiles(const QList<QUrl>& urls) {
    std::vector<std::filesystem::path> files;
    for (const QUrl& u : urls)
        if (u.isLocalFile()) files.emplace_back(u.toLocalFile().toStdString());
    return files;
}

} // namespace

// Used for the callbacks that connectGuarded does not cover (marker callbacks, the first show,
// reject and drops). The failure text goes to an error box.
template <class F> void TForm_Edit::guarded(F&& f) {
    common::guarded([this](const std::string& text) { m_dialogs.errorBox(text); }, std::forward<F>(f));
}

// m_session is initialised from m_text's document, so m_text must be declared before m_session in
// the class; members are built in declaration order.
TForm_Edit::TForm_Edit(const std::string& methodNumber, const std::filesystem::path& programDirectory,
                       dialogs::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs), m_text(new QTextEdit(this)),
      m_session(*m_text->document(), dialogs) {
    setObjectName(QStringLiteral("TForm_Edit"));
    setModal(true);
    // 1.-3.
    m_session.start(methodNumber, programDirectory);
    buildWindow();
    buildMenu();
    m_title->setText(m_session.titleStrip());
    m_numberLabel->setText(m_session.methodNumber());
    // 4.
    refreshCaption();
    // All installed font families go into the combo, sorted case-insensitively. The combo starts
    // empty, since buildFontBar adds no items.
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    m_fontName->addItems(families);
    // The first sync, once every control exists, makes the buttons, size field, font name and
    // markers show the default format.
    selectionChange();
    // Paste is enabled or disabled again whenever the system clipboard changes, not only when the
    // text changes.
    ui::connectGuarded(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, m_dialogs,
                       [this] { refreshPasteCommand(); });

    resize(632, 458);
    // The dialog is centred on the primary screen's available area; without a primary screen, Qt's
    // default position stands.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TForm_Edit::~TForm_Edit() = default;

// Each tool button gets the form as its event filter and an entry in m_purposes; eventFilter uses
// both to show the purpose when the pointer enters the button.
QToolButton* TForm_Edit::toolButton(const char* objectName, const QString& text, const QString& purpose) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(objectName));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumSize(40, 44);
    QFont small = b->font();
    small.setPointSize(8);
    b->setFont(small);
    b->setAutoRaise(true);
    b->installEventFilter(this);
    m_purposes.insert(b, purpose);
    return b;
}

// A style button is a toolbar button narrowed to 28 pixels, with 10-point captions, and checkable,
// so its clicked signal carries the new checked state.
QToolButton* TForm_Edit::styleButton(const char* objectName, const QString& text, const QString& purpose) {
    QToolButton* b = toolButton(objectName, text, purpose);
    b->setMinimumSize(28, 26);
    b->setFixedWidth(28);
    QFont letters = b->font();
    letters.setPointSize(10);
    b->setFont(letters);
    b->setCheckable(true);
    return b;
}

// The buttons of the toolbar, in their order: name, caption, purpose, the member that keeps the
// button (for enabling) and the command.
struct TForm_Edit::ToolRow {
    const char* name;
    const char* caption;
    const char* purpose;
    // The member that receives the button; it is null for buttons that are never enabled or
    // disabled later.
    QToolButton* TForm_Edit::*keep;
    // A captureless lambda in the table converts to this plain function pointer.
    void (*run)(TForm_Edit&);
};

// The style column, top to bottom: bold, italic, underlined, the three alignments, bullets.
struct TForm_Edit::StyleRow {
    const char* name;
    const char* caption;
    const char* purpose;
    QToolButton* TForm_Edit::*keep;
    void (*font)(QFont&); // the look of the caption; null: plain
    Qt::Alignment icon;   // an alignment drawn as the button's icon; 0: the caption
    // Receives the form, the button itself and its checked state after the click.
    void (*click)(TForm_Edit&, QToolButton*, bool);
};

// Top to bottom: toolbar, font bar, then the work area beside the style column (the work area
// takes the spare room), then the purpose line.
void TForm_Edit::buildWindow() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(buildToolbar());
    outer->addWidget(buildFontBar());
    auto* work = new QHBoxLayout;
    work->setSpacing(0);
    work->addLayout(buildWorkArea(), 1);
    work->addWidget(buildStyleColumn());
    outer->addLayout(work, 1);

    m_purpose = new QLabel(QCoreApplication::translate("TForm_Edit", "Назначение : "), this);
    m_purpose->setObjectName(QStringLiteral("Lb_Purpose"));
    m_purpose->setFixedHeight(21);
    m_purpose->setStyleSheet(QStringLiteral("background: #e4eaf4; padding-left: 4px;"));
    outer->addWidget(m_purpose);

    // The caret, selection and character-format signals all funnel into selectionChange, so any of
    // them re-syncs the controls.
    ui::connectGuarded(m_text, &QTextEdit::cursorPositionChanged, this, m_dialogs,
                       [this] { selectionChange(); });
    ui::connectGuarded(m_text, &QTextEdit::selectionChanged, this, m_dialogs, [this] { selectionChange(); });
    ui::connectGuarded(m_text, &QTextEdit::currentCharFormatChanged, this, m_dialogs,
                       [this] { selectionChange(); });
    // Content, modified-flag and undo changes all refresh the "modified" panel and the undo button
    // and action.
    ui::connectGuarded(m_text->document(), &QTextDocument::contentsChanged, this, m_dialogs,
                       [this] { refreshModified(); });
    ui::connectGuarded(m_text->document(), &QTextDocument::modificationChanged, this, m_dialogs,
                       [this] { refreshModified(); });
    ui::connectGuarded(m_text->document(), &QTextDocument::undoAvailable, this, m_dialogs,
                       [this] { refreshModified(); });
}

QWidget* TForm_Edit::buildToolbar() {
    // The table is static: it holds only literals, member pointers and function pointers, built
    // once for the process.
    static const ToolRow rows[] = {
        {"SpdBtn_OK", QT_TRANSLATE_NOOP("TForm_Edit", "ОК"),
         QT_TRANSLATE_NOOP("TForm_Edit", "Выход из редактора с записью в методику"), nullptr,
         [](TForm_Edit& w) { w.close(); }},
        {"SpdBtn_Exit", QT_TRANSLATE_NOOP("TForm_Edit", "Выход"),
         QT_TRANSLATE_NOOP("TForm_Edit", "Выход из редактора"), nullptr,
         [](TForm_Edit& w) { w.exitWithoutSaving(); }},
        {"SpdBtn_Open", QT_TRANSLATE_NOOP("TForm_Edit", "Открыть"),
         QT_TRANSLATE_NOOP("TForm_Edit", "Открыть существующий файл"), nullptr,
         [](TForm_Edit& w) { w.openCommand(); }},
        {"SpdBtn_Save", QT_TRANSLATE_NOOP("TForm_Edit", "Запись"),
         QT_TRANSLATE_NOOP("TForm_Edit", "Сохранить текущий файл"), nullptr,
         [](TForm_Edit& w) { w.saveCommand(); }},
        {"SpdBtn_Print", QT_TRANSLATE_NOOP("TForm_Edit", "Печать"),
         QT_TRANSLATE_NOOP("TForm_Edit", "Печать текущего файла"), nullptr,
         [](TForm_Edit& w) { w.printCommand(); }},
        {"SpdBtn_Undo", QT_TRANSLATE_NOOP("TForm_Edit", "Вернуть"),
         QT_TRANSLATE_NOOP("TForm_Edit", "Восстановить предыдущее изменение"), &TForm_Edit::m_undoButton,
         [](TForm_Edit& w) { w.m_text->undo(); }},
        {"SpdBtn_Cut", QT_TRANSLATE_NOOP("TForm_Edit", "Вырезать"),
         QT_TRANSLATE_NOOP("TForm_Edit", "Вырезать выделенный элемент текста"), &TForm_Edit::m_cutButton,
         [](TForm_Edit& w) { w.m_text->cut(); }},
        {"SpdBtn_Copy", QT_TRANSLATE_NOOP("TForm_Edit", "Копировать"),
         QT_TRANSLATE_NOOP("TForm_Edit", "Копировать выделенный элемент текста в карман"),
         &TForm_Edit::m_copyButton, [](TForm_Edit& w) { w.m_text->copy(); }},
        {"SpdBtn_Paste", QT_TRANSLATE_NOOP("TForm_Edit", "Вставить"),
         QT_TRANSLATE_NOOP("TForm_Edit", "Вставить содержимое кармана"), &TForm_Edit::m_pasteButton,
         [](TForm_Edit& w) { w.m_text->paste(); }},
    };

    auto* toolbar = new QFrame(this);
    toolbar->setObjectName(QStringLiteral("Pnl_Tools"));
    toolbar->setFixedHeight(63);
    toolbar->setStyleSheet(QStringLiteral("#Pnl_Tools { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                          "stop:0 #f4f7fc, stop:1 #cdd8ea); }"));
    auto* tools = new QHBoxLayout(toolbar);
    tools->setContentsMargins(4, 2, 4, 2);
    tools->setSpacing(2);
    auto* numberPanel = new QFrame(toolbar);
    numberPanel->setObjectName(QStringLiteral("Pnl_Number"));
    numberPanel->setFrameShape(QFrame::StyledPanel);
    numberPanel->setFixedWidth(72);
    auto* numberLayout = new QVBoxLayout(numberPanel);
    numberLayout->setContentsMargins(2, 1, 2, 1);
    numberLayout->setSpacing(0);
    auto* heading = new QLabel(QCoreApplication::translate("TForm_Edit", "Методика"), numberPanel);
    heading->setAlignment(Qt::AlignCenter);
    m_numberLabel = new QLabel(numberPanel);
    m_numberLabel->setObjectName(QStringLiteral("Lb_Number"));
    m_numberLabel->setAlignment(Qt::AlignCenter);
    QFont big = m_numberLabel->font();
    big.setPointSize(16);
    big.setBold(true);
    m_numberLabel->setFont(big);
    numberLayout->addWidget(heading);
    numberLayout->addWidget(m_numberLabel);
    tools->addWidget(numberPanel);

    for (const ToolRow& row : rows) {
        QToolButton* b = toolButton(row.name, QCoreApplication::translate("TForm_Edit", row.caption),
                                    purposeText(row.purpose));
        // Only Undo, Cut, Copy and Paste have a member to fill; the other rows leave their buttons
        // unkept.
        if (row.keep) this->*row.keep = b;
        tools->addWidget(b);
        // The row's function pointer is captured by value, so the slot needs nothing of the static
        // table once it is connected.
        ui::connectGuarded(b, &QToolButton::clicked, this, m_dialogs, [this, run = row.run] { run(*this); });
    }
    // Undo starts disabled; refreshModified enables it once the document reports undo available.
    m_undoButton->setEnabled(false);
    tools->addStretch(1);
    return toolbar;
}

QWidget* TForm_Edit::buildFontBar() {
    auto* fontBar = new QFrame(this);
    fontBar->setFixedHeight(23);
    auto* fonts = new QHBoxLayout(fontBar);
    fonts->setContentsMargins(0, 0, 0, 0);
    fonts->setSpacing(0);
    fonts->addWidget(
        new QLabel(QCoreApplication::translate("TForm_Edit", "   Выбор вида шрифта  :  "), fontBar));
    m_fontName = new QComboBox(fontBar);
    m_fontName->setObjectName(QStringLiteral("CB_FontName"));
    m_fontName->setEditable(true);
    m_fontName->setInsertPolicy(QComboBox::NoInsert);
    m_fontName->setMinimumWidth(170);
    fonts->addWidget(m_fontName);
    fonts->addWidget(
        new QLabel(QCoreApplication::translate("TForm_Edit", "   Выбор размера шрифта  :  "), fontBar));
    // The field shows "0" only until the first selectionChange writes the real size.
    m_fontSize = new QLineEdit(QStringLiteral("0"), fontBar);
    m_fontSize->setObjectName(QStringLiteral("Edit_FontSize"));
    m_fontSize->setFixedWidth(40);
    fonts->addWidget(m_fontSize);
    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    const struct {
        const char* name;
        Qt::ArrowType arrow;
        int step;
    } steps[] = {{"SpdBtn_SizeUp", Qt::UpArrow, 1}, {"SpdBtn_SizeDown", Qt::DownArrow, -1}};
    for (const auto& step : steps) {
        auto* b = new QToolButton(fontBar);
        b->setObjectName(QString::fromLatin1(step.name));
        b->setArrowType(step.arrow);
        b->setFixedSize(16, 11);
        arrows->addWidget(b);
        // The up arrow steps by +1 and the down arrow by -1; sizeStep applies the result at once.
        ui::connectGuarded(b, &QToolButton::clicked, this, m_dialogs,
                           [this, by = step.step] { sizeStep(by); });
    }
    fonts->addLayout(arrows);
    fonts->addStretch(1);
    ui::connectGuarded(m_fontName, &QComboBox::textActivated, this, m_dialogs,
                       [this](const QString& t) { fontNameChosen(t); });
    // A typed size takes effect only when Return is pressed; leaving the field does nothing.
    ui::connectGuarded(m_fontSize, &QLineEdit::returnPressed, this, m_dialogs, [this] { sizeEntered(); });
    return fontBar;
}

QVBoxLayout* TForm_Edit::buildWorkArea() {
    auto* area = new QVBoxLayout;
    area->setSpacing(0);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("Lb_Title"));
    m_title->setFixedHeight(17);
    // A long path is cut at the edges rather than widening the window.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 "
                                          "#2a4a8a, stop:1 #8fb0e0); color: white;"));
    area->addWidget(m_title);

    // The ruler and its three markers: first line, left and right edge of the paragraph.
    m_ruler = new RulerBar(this);
    m_ruler->setObjectName(QStringLiteral("Ruler"));
    const struct {
        RulerMarker* TForm_Edit::*keep;
        RulerMarker::Kind kind;
        const char* name;
        QPoint at;
    } markers[] = {{&TForm_Edit::m_firstMarker, RulerMarker::Kind::First, "Marker_First", {2, 1}},
                   {&TForm_Edit::m_leftMarker, RulerMarker::Kind::Left, "Marker_Left", {2, 16}},
                   {&TForm_Edit::m_rightMarker, RulerMarker::Kind::Right, "Marker_Right", {0, 16}}};
    for (const auto& row : markers) {
        auto* m = new RulerMarker(row.kind, m_ruler);
        m->setObjectName(QString::fromLatin1(row.name));
        m->move(row.at);
        // Each callback captures its own marker, so the handlers can tell which of the three was
        // dragged.
        m->onPress = [this, m](int x) { guarded([&] { markerPressed(m, x); }); };
        m->onMove = [this, m](int x) { guarded([&] { markerMoved(m, x); }); };
        m->onRelease = [this, m] { guarded([&] { markerReleased(m); }); };
        this->*row.keep = m;
    }
    // A resize runs the whole sync, whose first step is placeMarkers.
    m_ruler->onResize = [this] { guarded([this] { selectionChange(); }); };
    area->addWidget(m_ruler);

    m_text->setObjectName(QStringLiteral("RichEdit"));
    // Both the document's default font and the widget's font become Arial 8 pt. Text without its
    // own font uses this, and selectionChange falls back to it.
    QFont textFont(QStringLiteral("Arial"));
    textFont.setPointSize(8);
    m_text->document()->setDefaultFont(textFont);
    m_text->setFont(textFont);
    // The document margin is 6 pixels, the same as the ruler's gutter.
    m_text->document()->setDocumentMargin(6);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setLineWrapMode(QTextEdit::WidgetWidth);
    m_text->setStyleSheet(QStringLiteral("QTextEdit { background: white; }"));
    m_text->setAcceptRichText(true);
    // The viewport, not the QTextEdit, receives drag and drop events, so the filter goes there to
    // catch dropped files.
    m_text->viewport()->installEventFilter(this);
    // The tab stop distance is read once, here; a later change of it is not followed by the ruler.
    m_ruler->tabStop = m_text->tabStopDistance();
    area->addWidget(m_text, 1);

    // The status panels: caret position, modified, insert mode.
    auto* status = new QFrame(this);
    status->setFixedHeight(19);
    auto* panels = new QHBoxLayout(status);
    panels->setContentsMargins(0, 0, 0, 0);
    panels->setSpacing(2);
    const struct {
        QLabel* TForm_Edit::*keep;
        const char* name;
        int width;
        bool fixed;
        bool centred;
    } fields[] = {{&TForm_Edit::m_panel1, "Panel1", 150, false, false},
                  {&TForm_Edit::m_panel2, "Panel2", 120, true, true},
                  {&TForm_Edit::m_panel3, "Panel3", 90, true, false}};
    for (const auto& row : fields) {
        auto* l = new QLabel(status);
        l->setObjectName(QString::fromLatin1(row.name));
        if (row.fixed)
            l->setFixedWidth(row.width);
        else
            l->setMinimumWidth(row.width);
        if (row.centred) l->setAlignment(Qt::AlignCenter);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        panels->addWidget(l);
        this->*row.keep = l;
    }
    panels->addStretch(1);
    area->addWidget(status);
    return area;
}

QWidget* TForm_Edit::buildStyleColumn() {
    // Captureless adapters let the table's click column be a plain function pointer while the work
    // happens in member functions.
    const auto style = [](TForm_Edit& w, QToolButton* b, bool down) { w.styleClicked(b, down); };
    const auto align = [](TForm_Edit& w, QToolButton* b, bool down) { w.alignmentClicked(b, down); };
    const StyleRow rows[] = {
        {"SpdBtn_Bold",
         QT_TRANSLATE_NOOP("TForm_Edit", "Ж"),
         QT_TRANSLATE_NOOP("TForm_Edit", "Установить жирный шрифт"),
         &TForm_Edit::m_bold,
         [](QFont& f) { f.setBold(true); },
         {},
         style},
        {"SpdBtn_Italic",
         QT_TRANSLATE_NOOP("TForm_Edit", "К"),
         QT_TRANSLATE_NOOP("TForm_Edit", "Установить шрифт стиля курсив"),
         &TForm_Edit::m_italic,
         [](QFont& f) { f.setItalic(true); },
         {},
         style},
        {"SpdBtn_Underline",
         QT_TRANSLATE_NOOP("TForm_Edit", "Ч"),
         QT_TRANSLATE_NOOP("TForm_Edit", "Установить стиль шрифта \"подчёркнутый\""),
         &TForm_Edit::m_underline,
         [](QFont& f) { f.setUnderline(true); },
         {},
         style},
        {"SpdBtn_Left", "", QT_TRANSLATE_NOOP("TForm_Edit", "Установить выравнивание по левой стороне"),
         &TForm_Edit::m_left, nullptr, Qt::AlignLeft, align},
        {"SpdBtn_Center", "", QT_TRANSLATE_NOOP("TForm_Edit", "Установить выравнивание по центру"),
         &TForm_Edit::m_centre, nullptr, Qt::AlignHCenter, align},
        {"SpdBtn_Right", "", QT_TRANSLATE_NOOP("TForm_Edit", "Установить выравнивание по правой стороне"),
         &TForm_Edit::m_right, nullptr, Qt::AlignRight, align},
        {"SpdBtn_Bullets",
         "•",
         QT_TRANSLATE_NOOP("TForm_Edit", "Установить метки строк"),
         &TForm_Edit::m_bullets,
         nullptr,
         {},
         [](TForm_Edit& w, QToolButton*, bool down) { w.bulletsClicked(down); }},
    };

    auto* column = new QFrame(this);
    column->setFixedWidth(32);
    auto* styles = new QVBoxLayout(column);
    styles->setContentsMargins(2, 2, 2, 2);
    styles->setSpacing(2);
    for (const StyleRow& row : rows) {
        QToolButton* b = styleButton(row.name, QCoreApplication::translate("TForm_Edit", row.caption),
                                     purposeText(row.purpose));
        // Rows with an alignment show a drawn icon instead of a caption; Qt::Alignment() marks
        // rows without one.
        if (row.icon != Qt::Alignment()) {
            b->setIcon(alignmentIcon(row.icon));
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
        // The font tweak makes the bold, italic and underline captions look like the style they
        // set.
        if (row.font) {
            QFont f = b->font();
            row.font(f);
            b->setFont(f);
        }
        styles->addWidget(b);
        this->*row.keep = b;
        ui::connectGuarded(b, &QToolButton::clicked, this, m_dialogs,
                           [this, b, click = row.click](bool down) { click(*this, b, down); });
    }
    styles->addStretch(1);
    return column;
}

void TForm_Edit::buildMenu() {
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("MainMenu"));
    // The bar is attached to the top layout that buildWindow created, so buildMenu must run after
    // buildWindow.
    layout()->setMenuBar(bar);
    auto add = [this](QMenu* menu, const QString& text, const QKeySequence& keys, const char* name,
                      std::function<void()> fn) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        // A shortcut is set only when keys are given; empty sequences are skipped. The action is
        // returned so the Edit entries can be kept for enabling.
        if (!keys.isEmpty()) a->setShortcut(keys);
        ui::connectGuarded(a, &QAction::triggered, this, m_dialogs, fn);
        return a;
    };
    QMenu* file = bar->addMenu(QCoreApplication::translate("TForm_Edit", "&F-Файл"));
    add(file, QCoreApplication::translate("TForm_Edit", "&N-Новый"), QKeySequence(QStringLiteral("Ctrl+N")),
        "Act_New", [this] { newCommand(); });
    add(file, QCoreApplication::translate("TForm_Edit", "&O-Открыть..."),
        QKeySequence(QStringLiteral("Ctrl+O")), "Act_Open", [this] { openCommand(); });
    add(file, QCoreApplication::translate("TForm_Edit", "&S-Сохранить"),
        QKeySequence(QStringLiteral("Ctrl+S")), "Act_Save", [this] { saveCommand(); });
    add(file, QCoreApplication::translate("TForm_Edit", "&A-Сохранить как..."), {}, "Act_SaveAs",
        [this] { saveAsCommand(); });
    file->addSeparator();
    add(file, QCoreApplication::translate("TForm_Edit", "&P-Печать"), QKeySequence(QStringLiteral("Ctrl+P")),
        "Act_Print", [this] { printCommand(); });
    add(file, QCoreApplication::translate("TForm_Edit", "&D-Экспорт в PDF..."), {}, "Act_Pdf",
        [this] { pdfCommand(); });
    file->addSeparator();
    // close() on a dialog goes through QDialog's close handling into reject(), where the session
    // decides whether the window may close.
    add(file, QCoreApplication::translate("TForm_Edit", "&X-Выход"), QKeySequence(QStringLiteral("Alt+X")),
        "Act_Exit", [this] { close(); });

    QMenu* edit = bar->addMenu(QCoreApplication::translate("TForm_Edit", "&E-Правка"));
    m_undoAction = add(edit, QCoreApplication::translate("TForm_Edit", "&U-Восстановить"),
                       QKeySequence(QStringLiteral("Ctrl+Z")), "Act_Undo", [this] { m_text->undo(); });
    // Undo starts disabled, like its toolbar button, until refreshModified sees undo available.
    m_undoAction->setEnabled(false);
    edit->addSeparator();
    m_cutAction = add(edit, QCoreApplication::translate("TForm_Edit", "&T-Вырезать"),
                      QKeySequence(QStringLiteral("Ctrl+X")), "Act_Cut", [this] { m_text->cut(); });
    m_copyAction = add(edit, QCoreApplication::translate("TForm_Edit", "&C-Копировать"),
                       QKeySequence(QStringLiteral("Ctrl+C")), "Act_Copy", [this] { m_text->copy(); });
    m_pasteAction = add(edit, QCoreApplication::translate("TForm_Edit", "&P-Вставить"),
                        QKeySequence(QStringLiteral("Ctrl+V")), "Act_Paste", [this] { m_text->paste(); });
    edit->addSeparator();
    add(edit, QCoreApplication::translate("TForm_Edit", "&F-Шрифт..."), {}, "Act_Font",
        [this] { fontDialogCommand(); });

    QMenu* help = bar->addMenu(QCoreApplication::translate("TForm_Edit", "&H-Помощь"));
    add(help, QCoreApplication::translate("TForm_Edit", "&A-О программе..."), {}, "Act_About",
        [this] { m_session.showAbout(); });
    add(help, QCoreApplication::translate("TForm_Edit", "Порядок работы в редакторе"), {}, "Act_Help",
        [this] { m_session.showHelp(); });
}

void TForm_Edit::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show loads the text; m_loaded keeps later shows of the same dialog from
    // reloading.
    if (m_loaded) return;
    m_loaded = true;
    guarded([this] {
        showCaretPosition();
        setAcceptDrops(true);
        // The text is loaded only once the window is shown, then the caret goes to the start and
        // every control is refreshed from the loaded text.
        m_session.loadMethodText();
        m_text->moveCursor(QTextCursor::Start);
        m_text->setFocus();
        refreshModified();
        refreshPasteCommand();
        refreshCaption();
        selectionChange();
    });
}

void TForm_Edit::reject() {
    bool close = true;
    // close starts true, so the dialog closes unless closeQuery returns false.
    guarded([&] { close = m_session.closeQuery(); });
    if (close) QDialog::reject();
}

bool TForm_Edit::eventFilter(QObject* watched, QEvent* event) {
    // An Enter event on any registered button shows its purpose. The event is not consumed and
    // still reaches the base handler.
    if (event->type() == QEvent::Enter) {
        const auto it = m_purposes.constFind(watched);
        if (it != m_purposes.constEnd()) m_purpose->setText(*it);
    }
    if (watched == m_text->viewport()) {
        // Files dropped from the shell are opened, not pasted into the text.
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* e = static_cast<QDropEvent*>(event);
            if (e->mimeData()->hasUrls() && !localFiles(e->mimeData()->urls()).empty()) {
                e->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(event);
            if (e->mimeData()->hasUrls() && !localFiles(e->mimeData()->urls()).empty()) {
                // The URLs are copied out of the drop before the action is accepted, then handed
                // to filesDropped under guarded.
                const QList<QUrl> urls = e->mimeData()->urls();
                e->acceptProposedAction();
                guarded([&] { filesDropped(urls); });
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TForm_Edit::filesDropped(const QList<QUrl>& urls) {
    // The caret goes to the start only when the session reports that the drop loaded something;
    // the caption, modified mark and controls are refreshed either way.
    if (m_session.dropFiles(localFiles(urls))) {
        m_text->moveCursor(QTextCursor::Start);
        m_text->setFocus();
    }
    refreshCaption();
    refreshModified();
    selectionChange();
}

// --- commands ---

void TForm_Edit::newCommand() {
    m_session.newDocument();
    refreshCaption();
    refreshModified();
    selectionChange();
}

void TForm_Edit::openCommand() {
    if (m_session.open()) {
        m_text->moveCursor(QTextCursor::Start);
        m_text->setFocus();
        // After a successful open the text is made editable again.
        m_text->setReadOnly(false);
    }
    refreshCaption();
    refreshModified();
    selectionChange();
}

void TForm_Edit::saveCommand() {
    // Saving leaves the text and caret unchanged, so only the caption and the modified mark are
    // refreshed.
    m_session.save();
    refreshCaption();
    refreshModified();
}

void TForm_Edit::saveAsCommand() {
    m_session.saveAs();
    refreshCaption();
    refreshModified();
}

// The printed document is named after the session's current document; the whole document is
// printed.
void TForm_Edit::printTo(QPrinter& printer) {
    printer.setDocName(m_session.documentName());
    m_text->document()->print(&printer);
}

void TForm_Edit::printCommand() {
    // Nothing is printed when the print dialog is cancelled.
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QCoreApplication::translate("TForm_Edit", "Печать"));
    if (dialog.exec() == QDialog::Accepted) printTo(printer);
}

bool TForm_Edit::exportPdf(const std::filesystem::path& file) {
    std::string why;
    // writeTextPdf replaces the file only when the whole PDF was built and written. On failure the
    // box names the path and reason and says any earlier file is unchanged.
    if (editor::writeTextPdf(*m_text->document(), m_session.documentName(), file, &why)) return true;
    m_dialogs.errorBox(
        QCoreApplication::translate("TForm_Edit",
                                    "Файл PDF не записан: %1\n%2\nПрежний файл, если он был, не изменён.")
            .arg(QString::fromStdString(file.string()), QString::fromStdString(why))
            .toStdString());
    return false;
}

void TForm_Edit::pdfCommand() {
    dialogs::FileChoice choice;
    choice.title = QCoreApplication::translate("TForm_Edit", "Экспорт в PDF").toStdString();
    choice.start = m_session.programDirectory();
    choice.filter = QCoreApplication::translate("TForm_Edit", "Файлы PDF (*.PDF)").toStdString() + "|*.PDF";
    choice.defaultSuffix = "PDF";
    // An empty choice (the user cancelled) writes nothing.
    if (const auto path = m_dialogs.chooseSaveFile(choice)) exportPdf(*path);
}

void TForm_Edit::fontDialogCommand() {
    bool ok = false;
    // The dialog opens with the caret's current font; a cancelled dialog applies nothing but still
    // returns focus to the text.
    const QFont font = QFontDialog::getFont(&ok, m_text->currentFont(), this,
                                            QCoreApplication::translate("TForm_Edit", "Шрифт"));
    if (ok) {
        QTextCharFormat f;
        f.setFont(font);
        applyToTarget(f);
    }
    m_text->setFocus();
}

void TForm_Edit::exitWithoutSaving() {
    // The session is told to leave without saving before close() runs reject and its closeQuery.
    m_session.leaveWithoutSaving();
    close();
}

// --- formatting ---

void TForm_Edit::applyToTarget(const QTextCharFormat& format) {
    // With a selection the selected text changes, without one the format of what is typed next.
    m_text->mergeCurrentCharFormat(format);
}

// Checking a style or alignment button unchecks the other two of its group, so at most one of each
// group is down; for example, checking italic while bold is down unchecks bold. Unchecking touches
// only the given button, and the bullets button belongs to neither group.
void TForm_Edit::setDown(QToolButton* button, bool down) {
    const bool style = button == m_bold || button == m_italic || button == m_underline;
    const bool alignment = button == m_left || button == m_centre || button == m_right;
    if (down && (style || alignment)) {
        const std::array<QToolButton*, 3> group =
            style ? std::array<QToolButton*, 3>{m_bold, m_italic, m_underline}
                  : std::array<QToolButton*, 3>{m_left, m_centre, m_right};
        for (QToolButton* other : group)
            if (other != button) other->setChecked(false);
    }
    button->setChecked(down);
}

void TForm_Edit::styleClicked(QToolButton* button, bool down) {
    if (m_syncingControls) return;
    setDown(button, down);
    QTextCharFormat f;
    // Any button other than bold or italic is taken as underline, the only other style button
    // wired here.
    if (button == m_bold)
        f.setFontWeight(down ? QFont::Bold : QFont::Normal);
    else if (button == m_italic)
        f.setFontItalic(down);
    else
        f.setFontUnderline(down);
    applyToTarget(f);
}

void TForm_Edit::alignmentClicked(QToolButton* button, bool down) {
    if (m_syncingControls) return;
    setDown(button, down);
    // The alignment is built from all three buttons after setDown has settled them.
    m_text->setAlignment(
        alignmentFromButtons(m_left->isChecked(), m_centre->isChecked(), m_right->isChecked()));
}

void TForm_Edit::bulletsClicked(bool down) {
    if (m_syncingControls) return;
    QTextCursor cursor = m_text->textCursor();
    cursor.beginEditBlock();
    // Checking creates a disc list only when the caret is not already in a list; a second check
    // does not nest lists.
    if (down) {
        if (cursor.currentList() == nullptr) cursor.createList(QTextListFormat::ListDisc);
    } else if (QTextList* list = cursor.currentList()) {
        std::vector<QTextBlock> released;
        for (QTextBlock b = m_text->document()->begin(); b.isValid(); b = b.next()) {
            // A block counts when it ends after the selection start and begins at or before its
            // end. With the selection 5 to 12, a block at 0 of length 6 counts, while one at 13
            // does not. With no selection, only the caret's block counts.
            const bool selected =
                b.position() + b.length() > cursor.selectionStart() && b.position() <= cursor.selectionEnd();
            // Only blocks of the caret's own list are collected, and they are removed afterwards;
            // blocks of other lists inside the selection keep their bullets.
            if (selected && b.textList() == list) released.push_back(b);
        }
        // A released line goes back to its own indents, those the ruler shows.
        for (QTextBlock& b : released) {
            list->remove(b);
            QTextCursor c(b);
            QTextBlockFormat f = c.blockFormat();
            f.setIndent(0);
            c.setBlockFormat(f);
        }
    }
    // The whole change is one edit block, so a single undo reverses it.
    cursor.endEditBlock();
}

void TForm_Edit::fontNameChosen(const QString& text) {
    if (m_syncingControls) return;
    // The match ignores case, so a typed name takes the list's spelling. A name not in the list
    // sets an empty family, which selectionChange shows as the default font's family.
    const int index = m_fontName->findText(text, Qt::MatchFixedString);
    QTextCharFormat f;
    f.setFontFamilies(QStringList{index >= 0 ? m_fontName->itemText(index) : QString()});
    applyToTarget(f);
}

void TForm_Edit::sizeEntered() {
    if (m_syncingControls) return;
    bool ok = false;
    const QString text = m_fontSize->text().trimmed();
    // The text is trimmed before parsing, so "12 " gives 12. Text that is not a whole number, or a
    // number below 1, is refused, and the box quotes the text as typed.
    const int size = text.toInt(&ok);
    if (!ok || size < 1) {
        m_dialogs.errorBox(
            QCoreApplication::translate("TForm_Edit", "'%1' - недопустимое значение размера шрифта")
                .arg(m_fontSize->text())
                .toStdString());
        return;
    }
    QTextCharFormat f;
    f.setFontPointSize(size);
    applyToTarget(f);
}

void TForm_Edit::sizeStep(int delta) {
    bool ok = false;
    const int size = m_fontSize->text().trimmed().toInt(&ok);
    // Steps from the shown size, with a floor of 1: "7" down gives 6, "1" down stays 1, and
    // unreadable text becomes 1. The new value is then applied as if typed.
    m_fontSize->setText(QString::number(ok ? std::max(1, size + delta) : 1));
    sizeEntered();
}

// --- keeping the controls in line ---

void TForm_Edit::selectionChange() {
    // The flag is set for the whole sync. The catch clears it before rethrowing, so a failure
    // cannot leave the handlers switched off.
    m_syncingControls = true;
    try {
        placeMarkers();
        const QTextCharFormat f = m_text->currentCharFormat();
        const QFont base = m_text->document()->defaultFont();
        // Bold counts from DemiBold upwards. When the format sets no weight, the default font's
        // boldness decides.
        setDown(m_bold,
                f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() >= QFont::DemiBold : base.bold());
        setDown(m_italic, f.fontItalic());
        setDown(m_underline, f.fontUnderline());
        m_bullets->setChecked(m_text->textCursor().currentList() != nullptr);
        // A format without its own size shows the default font's size, rounded: 10.5 points is
        // shown as 11.
        const double points =
            f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : base.pointSizeF();
        m_fontSize->setText(QString::number(qRound(points)));
        const QStringList families = f.property(QTextFormat::FontFamilies).toStringList();
        // An empty family list, or an empty first name, shows the default font's family.
        m_fontName->setEditText(families.isEmpty() || families.front().isEmpty() ? base.family()
                                                                                 : families.front());
        const Qt::Alignment a = m_text->alignment() & Qt::AlignHorizontal_Mask;
        m_left->setChecked(false);
        m_centre->setChecked(false);
        m_right->setChecked(false);
        // All three alignment buttons are cleared first. Centre wins over right, and justified
        // text leaves none down; any other alignment shows left.
        if (a & Qt::AlignHCenter)
            setDown(m_centre, true);
        else if (a & Qt::AlignRight)
            setDown(m_right, true);
        else if (!(a & Qt::AlignJustify))
            setDown(m_left, true);
        showCaretPosition();
    } catch (...) {
        m_syncingControls = false;
        throw;
    }
    m_syncingControls = false;
}

// Line and column come from the selection start, counted from 1 and padded to three places: the
// very start reads "  1" for both.
void TForm_Edit::showCaretPosition() {
    const QTextCursor cursor = m_text->textCursor();
    const QTextBlock block = m_text->document()->findBlock(cursor.selectionStart());
    const int line = block.isValid() ? block.blockNumber() : 0;
    const int column = cursor.selectionStart() - (block.isValid() ? block.position() : 0);
    m_panel1->setText(QCoreApplication::translate("TForm_Edit", "Строка: %1   Колонка: %2")
                          .arg(line + 1, 3)
                          .arg(column + 1, 3));
    const bool selected = cursor.hasSelection();
    m_cutButton->setEnabled(selected);
    m_copyButton->setEnabled(selected);
    // The actions are checked for null because buildWindow connects the text's signals before
    // buildMenu creates them.
    if (m_cutAction != nullptr) m_cutAction->setEnabled(selected);
    if (m_copyAction != nullptr) m_copyAction->setEnabled(selected);
}

void TForm_Edit::refreshModified() {
    m_panel2->setText(m_text->document()->isModified()
                          ? QCoreApplication::translate("TForm_Edit", "Изменился")
                          : QString());
    const bool undo = m_text->document()->isUndoAvailable();
    m_undoButton->setEnabled(undo);
    if (m_undoAction != nullptr) m_undoAction->setEnabled(undo);
}

void TForm_Edit::refreshPasteCommand() {
    // Paste follows canPaste, which tells whether the clipboard holds something the text can
    // insert.
    const bool can = m_text->canPaste();
    m_pasteButton->setEnabled(can);
    if (m_pasteAction != nullptr) m_pasteAction->setEnabled(can);
}

void TForm_Edit::refreshCaption() {
    setWindowTitle(m_session.caption());
}

void TForm_Edit::placeMarkers() {
    // Skipped during a drag, so a sync in the middle of it does not snap the dragged marker back
    // to the block's indents.
    if (m_markerDragging) return;
    const Indents indents = indentsOf(m_text->textCursor().blockFormat());
    const MarkerEdges edges = markerEdges(indents, m_ruler->width());
    m_firstMarker->move(edges.first, m_firstMarker->y());
    m_leftMarker->move(edges.left, m_leftMarker->y());
    m_rightMarker->move(edges.right, m_rightMarker->y());
}

void TForm_Edit::markerPressed(RulerMarker* marker, int x) {
    m_markerGrabOffset = marker->width() / 2;
    // The grab offset is half the marker's width, not the press point: the marker jumps so its
    // middle sits under the pointer. A marker at x 40 pressed at 2 moves to 37.
    marker->move(marker->x() + x - m_markerGrabOffset, marker->y());
    m_markerDragging = true;
}

void TForm_Edit::markerMoved(RulerMarker* marker, int x) {
    if (!m_markerDragging) return;
    // x is measured from the marker's own left edge, so shifting by x minus the grab offset keeps
    // the marker's middle under the pointer.
    marker->move(marker->x() + x - m_markerGrabOffset, marker->y());
}

void TForm_Edit::markerReleased(RulerMarker* marker) {
    // A release without a recorded press is ignored.
    if (!m_markerDragging) return;
    m_markerDragging = false;
    Indents indents = indentsOf(m_text->textCursor().blockFormat());
    if (marker == m_firstMarker) {
        // Moving the first marker also re-reads the left indent from the left marker's unchanged
        // position, because that indent is measured from the first line. With the left marker at
        // 42 and the first marker released at 28, first becomes 20 and left becomes 30 - 20 = 10,
        // so the other lines stay put.
        indents.first = firstIndentFromMarker(marker->x(), m_markerGrabOffset);
        indents.left = leftIndentFromMarker(m_leftMarker->x(), m_markerGrabOffset, indents.first);
    } else if (marker == m_leftMarker) {
        indents.left = leftIndentFromMarker(marker->x(), m_markerGrabOffset, indents.first);
    } else {
        indents.right = rightIndentFromMarker(marker->x(), m_markerGrabOffset, m_ruler->width());
    }
    QTextCursor cursor = m_text->textCursor();
    QTextBlockFormat f = cursor.blockFormat();
    setIndents(f, indents);
    // The new block format is written through the caret's cursor. selectionChange then re-places
    // every marker from the stored indents, snapping the dragged one to the point grid.
    cursor.setBlockFormat(f);
    m_text->setTextCursor(cursor);
    selectionChange();
}

} // namespace ketra::editor

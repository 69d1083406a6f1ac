// Saves a picture of an X window (by id, as xdotool prints it) or of the whole screen, for the
// smoke run under Xvfb: ketra_screen_grab FILE.png [WINDOW_ID]
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: ketra_screen_grab FILE.png [WINDOW_ID]\n");
        return 2;
    }
    const WId window = argc > 2 ? WId(std::strtoull(argv[2], nullptr, 10)) : 0;
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(window);
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "ketra_screen_grab: no picture saved to %s\n", argv[1]);
        return 1;
    }
    return 0;
}

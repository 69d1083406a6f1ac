#pragma once
// Scripts a modal window from a window test: `fn` runs on the next modal window of type W once it
// is shown, while the code under test waits in that window's event loop.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace ketra::testing {

template <class W> void whenShown(std::function<void(W*)> fn) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, fn] {
        if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            fn(w);
        }
    });
    timer->start(10);
}

} // namespace ketra::testing

// GoogleTest main with a GUI application on the offscreen platform.
#include "support/EventLoop.h"

#include <QGuiApplication>

int main(int argc, char** argv) { return ketra::test::runTestsWithApplication<QGuiApplication>(argc, argv); }

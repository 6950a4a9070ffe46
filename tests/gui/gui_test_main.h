// main() for a window test program: the application object the program
// itself uses, on the offscreen platform unless told otherwise.
#pragma once

#include <QTest>
#include <QtGlobal>

#include "platform/gui/application.h"

#define TAMBERLO_GUI_TEST_MAIN(TestObject)                       \
  int main(int argc, char** argv) {                              \
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))          \
      qputenv("QT_QPA_PLATFORM", "offscreen");                   \
    tamberlo::TApplication app(argc, argv);                      \
    app.setAttribute(Qt::AA_Use96Dpi, true);                     \
    TestObject test_object;                                      \
    return QTest::qExec(&test_object, argc, argv);               \
  }

#pragma once

#include <QTest>

#include "ui/qt/application.h"

// Like QTEST_MAIN, but with the program's own application object, so that errors reach the one
// place that shows them, as in the program.
#define QUIB_UI_TEST_MAIN(TestClass)               \
  int main(int argc, char** argv) {                \
    quib::ui::Application application(argc, argv); \
    TestClass test;                                \
    return QTest::qExec(&test, argc, argv);        \
  }

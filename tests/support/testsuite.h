#pragma once

#include <QtTest/QTest>

// One executable holds the test classes of one folder, so that the folder's
// sources are compiled and linked once. Each class still runs alone in a
// process of its own: `suite TestClass [QTest options...]`. The test trees
// compile a suite's files as one unit, so each file keeps its class and
// helpers in a namespace of its own.
namespace TestSuite {

// Creates the application object, runs one class and returns its status.
using Runner = int (*)(int argc, char *argv[]);

// Adds a class to the executable's list; called from static initialisers.
bool add(const char *className, Runner run);

// The executable's main(): runs the class named by the first argument and
// ends the process with its status, or lists the classes when there is none.
int main(int argc, char *argv[]);

} // namespace TestSuite

// What QTEST_MAIN does, as a runner: the class's initMain() first, then
// `setup` (the application object), the class and its source path.
#define TOLLVANE_TEST_RUNNER(TestObject, ...)                                                      \
    [](int argc, char *argv[]) -> int {                                                            \
        QTest::Internal::callInitMain<TestObject>();                                               \
        __VA_ARGS__                                                                                \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }

#define TOLLVANE_TEST_REGISTER(TestObject, ...)                                                    \
    [[maybe_unused]] static const bool tollvaneRegistered##TestObject                              \
        = TestSuite::add(#TestObject, TOLLVANE_TEST_RUNNER(TestObject, __VA_ARGS__))

// QTEST_MAIN and QTEST_GUILESS_MAIN for a class in a suite executable.
#define TOLLVANE_TEST_MAIN(TestObject) TOLLVANE_TEST_REGISTER(TestObject, QTEST_MAIN_SETUP())
#define TOLLVANE_TEST_GUILESS_MAIN(TestObject)                                                     \
    TOLLVANE_TEST_REGISTER(TestObject, QTEST_QAPP_SETUP(QCoreApplication))

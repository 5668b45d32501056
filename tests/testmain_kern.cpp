#include <QCoreApplication>
#include <gtest/gtest.h>

// The engine runs on Qt's event loop and nothing more: no GUI application,
// no platform plugin.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

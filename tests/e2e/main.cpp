#include <QCoreApplication>
#include <gtest/gtest.h>

// The tests drive the program from outside; they only need Qt's processes
// and images, not a GUI of their own.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

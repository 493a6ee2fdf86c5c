// gtest main for tests that need a toolkit application: offscreen, on one
// 1024x768 screen, so no display is needed and sizes are known.
#include <QApplication>
#include <QTemporaryFile>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QTemporaryFile screens;
    if (!screens.open()) return 1;
    screens.write(R"({"screens":[{"name":"A","x":0,"y":0,"width":1024,"height":768,)"
                  R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
    screens.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}

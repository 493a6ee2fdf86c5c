// gtest main for tests that need the toolkit on a real X server with OpenGL:
// an Xvfb of their own (TXServer), the toolkit on it through its X11 platform,
// and the C number formatting the media engine needs. Listing the tests needs
// neither.
#include <QApplication>
#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

#include "tests/support/StreamBuilder.h"
#include "tests/support/XServer.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    show::test::TXServer server;
    if (!server.Started()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    ::setenv("DISPLAY", server.Display().c_str(), 1);
    ::unsetenv("QT_QPA_PLATFORM");
    ::unsetenv("WAYLAND_DISPLAY");
    const show::test::TTempFolder runtimeFolder;  // the toolkit wants one, private to the user
    ::setenv("XDG_RUNTIME_DIR", runtimeFolder.Path().c_str(), 1);
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    return RUN_ALL_TESTS();
}

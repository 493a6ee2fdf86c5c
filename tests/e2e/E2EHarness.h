// The end-to-end harness the player suites share: an X server of the suite's
// own (Xvfb, 1024x768 unless a suite asks for another size), shows built with showpack and started with the cursor
// at a known place, input through xdotool, and the screen read back as images
// (a whole screenshot, or a fast grab polled until the screen shows what a test
// waits for). Every show's temporary folders go into a folder of the suite. A
// show that a failed test leaves running is ended with Esc after the test, and
// killed by its process id if it does not end.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "tests/support/StreamBuilder.h"

namespace show::test {

using TJson = nlohmann::ordered_json;

// Whether the child `pid` still runs (an ended one is reaped).
bool StillRunning(pid_t pid);
// What `command` printed.
std::string Output(const std::vector<std::string>& command);
void RunCommand(const std::vector<std::string>& command);
// Where the X server's pointer is.
QPoint MouseLocation();

class TEndToEndTest : public ::testing::Test {
public:
    static void SetUpTestSuite() { StartXServer("1024x768x24"); }
    static void TearDownTestSuite();
    // The suite's X server with one screen of that geometry (as Xvfb writes it).
    static void StartXServer(const std::string& screen);

protected:
    void TearDown() override;

    // Builds a show from the settings (and the media items, if any) and starts it
    // with the cursor at `start`; returns once its window is on screen.
    pid_t StartShow(const TJson& manifest, QPoint start = {300, 200}, const std::vector<std::string>& arguments = {});
    pid_t StartProgram(const std::string& program, QPoint start, const std::vector<std::string>& arguments = {});
    // The show file the last StartShow built.
    std::string ShowFile() const { return Folder.File("show"); }

    // The whole screen through ImageMagick's import.
    QImage Screenshot();
    // The whole screen straight from the X server: cheap enough to poll.
    QImage GrabScreen() const;
    // Grabs the screen until `shows` holds for a grab (returned) or `limit` has
    // passed (nothing). Every grab on the way is handed to `seen`, if given.
    std::optional<QImage> WaitForScreen(const std::function<bool(const QImage&)>& shows,
                                        std::chrono::milliseconds limit,
                                        const std::function<void(const QImage&)>& seen = {}) const;

    // xdotool with these arguments, then a quarter second for the show to react.
    static void Input(const std::vector<std::string>& xdotoolArgs);

    // Where the programs started from now on write their output and errors
    // (appended); dropped when empty.
    std::string OutputFile;

    inline static pid_t XServer = -1;
    inline static std::string Display;
    inline static std::unique_ptr<TTempFolder> SuiteFolder;
    TTempFolder Folder{};

private:
    std::vector<pid_t> Started;  // every program started by StartProgram
};

}  // namespace show::test

// showplayer: plays the show appended to its own executable. It reads no
// arguments: the show carries everything it needs.
#include <QApplication>
#include <clocale>
#include <climits>
#include <unistd.h>

#include "app/Globals.h"
#include "media/MediaProbe.h"
#include "platform/FileSystem.h"
#include "platform/ShowFolders.h"
#include "player/FormMain.h"
#include "player/ShowContext.h"

namespace {
std::string ExecutablePath()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string("/proc/self/exe");
}

show::TEngineState StateOf(bool available)
{
    return available ? show::TEngineState::Ready : show::TEngineState::Failed;
}
}  // namespace

// The player logs nothing: the toolkit's own diagnostics are dropped too.
void DropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

int main(int argc, char** argv)
{
    using namespace show;
    qInstallMessageHandler(DropMessage);
    ShowPackage.reset();
    int qtArgc = argc > 0 ? 1 : 0;  // the toolkit gets the program name only: no argument changes a show
    QApplication application(qtArgc, argv);
    std::setlocale(LC_NUMERIC, "C");  // the media engine needs C number formatting

    const std::string executable = ExecutablePath();
    ShowPackage = std::make_unique<TSingleFile>();
    ShowPackage->OpenContainer(executable);

    TShowContext context;
    context.MediaEngine.SetState(StateOf(CanCreateMediaEngine()));
    context.FlashEngine.SetState(StateOf(SwfEngineBuiltIn()));
    std::unique_ptr<TPrivateFolder> privateFolder;
    try {
        privateFolder = std::make_unique<TPrivateFolder>(GetTempFolder());
        context.TempFolder = privateFolder->Path();
    } catch (const std::exception&) {
        // embedded media cannot be copied out; everything else still plays
    }
    context.ContainerPath = executable;
    context.ExeFolder = ExeFolderOf(executable);
    context.Screen = PrimaryScreenSize();

    int exitCode = 0;
    {
        TFormMain form(*ShowPackage, context);
        form.showFullScreen();
        form.activateWindow();
        exitCode = application.exec();
    }
    ShowPackage->Close();
    ShowPackage.reset();
    return exitCode;
}

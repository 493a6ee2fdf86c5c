// showmaker: the window in which a show is made: its pictures, movies and
// music as lists, its settings on pages, saved as a manifest and built into a
// show executable, as showpack builds it.
#include <QApplication>
#include <clocale>
#include <optional>

#include "app/CommandLine.h"
#include "app/RuntimeFolder.h"
#include "maker/MakerWindow.h"

namespace {
constexpr const char* MakerHelp = R"(usage: showmaker [FILE]
       showmaker --help | --version
Opens a window in which a show is made: pictures, videos, Flash movies and
RealMedia clips, music and settings. FILE is a manifest or a show to open.
The show is saved as a manifest (showpack build reads it) and built into a
show executable with the player beside showmaker.
)";
}  // namespace

int main(int argc, char** argv)
{
    using namespace show;
    if (const std::optional<int> answered = AnswerHelpOrVersion(argc, argv, "showmaker", MakerHelp)) return *answered;
    if (argc > 2) {
        std::fputs("usage: showmaker [FILE]\n", stderr);
        return 2;
    }
    if (!HasDisplay()) return NoDisplay("showmaker");
    ProvideRuntimeFolder();
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("showmaker"));
    QApplication::setApplicationName(QStringLiteral("showmaker"));
    std::setlocale(LC_NUMERIC, "C");
    TMakerWindow window;
    if (argc == 2) window.OpenPath(QString::fromLocal8Bit(argv[1]));
    window.show();
    return QApplication::exec();
}

// showoptions: the options dialog on a show file. A stand-alone package file is
// rewritten with the new settings; a show executable gets the new package in
// place of its old one, keeping its player and every embedded byte.
#include <QApplication>
#include <QMessageBox>
#include <clocale>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <stdexcept>

#include "app/CommandLine.h"
#include "app/Globals.h"
#include "app/RuntimeFolder.h"
#include "app/QuitOnSignal.h"
#include "options/FormOption.h"
#include "package/ShowFileKind.h"
#include "package/ShowRepackage.h"
#include "platform/FileSystem.h"
#include "platform/ShowFolders.h"

namespace {
constexpr const char* OptionsHelp = R"(usage: showoptions SHOW-OR-PACKAGE-FILE
       showoptions --help | --version
Shows the settings of a show executable or a stand-alone package file in the
options dialog; OK writes the new settings back into the file, Cancel changes nothing.
)";

// What keeps `path` from being opened in the dialog, said for the user; empty
// when it is a show or a package file.
std::string ProblemWith(const std::string& path, show::TShowFileKind& kind)
{
    if (!show::FileFound(path)) return path + ": no such file";
    try {
        kind = show::DetectShowFile(path);
    } catch (const std::exception& e) {  // unreadable, or not a regular file
        return e.what();
    }
    if (kind == show::TShowFileKind::Neither) return path + " is neither a show nor a package file.";
    return {};
}
}  // namespace

int main(int argc, char** argv)
{
    using namespace show;
    if (const std::optional<int> answered = AnswerHelpOrVersion(argc, argv, "showoptions", OptionsHelp)) return *answered;
    if (argc != 2) {
        std::fprintf(stderr, "usage: showoptions SHOW-OR-PACKAGE-FILE\n");
        return 2;
    }
    const std::string path = argv[1];
    TShowFileKind kind = TShowFileKind::Neither;
    const std::string problem = ProblemWith(path, kind);
    if (!problem.empty()) std::fprintf(stderr, "showoptions: %s\n", problem.c_str());
    if (!HasDisplay()) return problem.empty() ? NoDisplay("showoptions") : 1;
    ProvideRuntimeFolder();
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    if (!problem.empty()) {
        QMessageBox::critical(nullptr, "showoptions", QString::fromStdString(problem));
        return 1;
    }

    ShowPackage = std::make_unique<TSingleFile>();
    TSingleFile& package = *ShowPackage;
    TFormOption::TPackageWriter writer;
    if (kind == TShowFileKind::ShowExecutable) {
        package.OpenContainer(path);
        writer = [path](TScreenSaverFile& p) { ReplacePackageInShow(path, p); };
    } else {
        // A file we may not write is still shown; OK then reports that it cannot be written.
        if (!package.OpenFile(path, true)) package.OpenFile(path, false);
        writer = [path](TScreenSaverFile& p) {
            RefuseReadOnlyFile(ResolvedPath(path));  // said plainly, before the open for reading only is blamed
            if (!p.Rewrite()) throw std::runtime_error("the package file is not open");
        };
    }
    if (!package.IsOpen) {
        QMessageBox::critical(nullptr, "showoptions", QString::fromStdString("Cannot read the settings of " + path + "."));
        return 1;
    }
    int exitCode = 0;
    {
        TFormOption dialog(package, writer, TMediaFolders{path, ExeFolderOf(path)});
        // Ctrl-C, kill or a closed terminal cancel the dialog: nothing is written
        // then, and a save under way finishes (or fails whole) before the loop sees it.
        std::unique_ptr<TQuitOnSignal> quitOnSignal;
        try {
            quitOnSignal = std::make_unique<TQuitOnSignal>([&dialog] { dialog.reject(); });
        } catch (const std::exception&) {
            // no pipe: the signals keep their default action
        }
        QObject::connect(&dialog, &QDialog::finished, &application, &QCoreApplication::quit);
        dialog.show();
        exitCode = application.exec();
    }
    ShowPackage->Close();
    ShowPackage.reset();
    return exitCode;
}

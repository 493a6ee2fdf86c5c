/*
 * Takes the temporary folder from Qt, so callers can append "/name" directly.
 */
#include <QDir>

#include "app/SharedFunctions.h"

namespace show {

std::string GetTempFolder()
{
    std::string path = QDir::tempPath().toStdString();
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace show

#include "app/Globals.h"

namespace show {

std::unique_ptr<TSingleFile> ShowPackage;

}  // namespace show

#include "services/picture_loader.h"

namespace rummy {

void PictureLoader::LoadImage(Scope /*scope*/, const std::string& /*url*/, Loaded /*loaded*/) {}

} // namespace rummy

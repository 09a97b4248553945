#pragma once

namespace rummy {

class Input;
class SceneLoader;

/// Lets scene data use every component of the toolkit.
void defineToolkit(SceneLoader& loader, Input& input);

} // namespace rummy

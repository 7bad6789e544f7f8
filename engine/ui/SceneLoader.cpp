#include "engine/ui/SceneLoader.h"

#include "engine/core/Node.h"

namespace velto {

SceneLoader::SceneLoader(std::string assetFolder) : _assetFolder(std::move(assetFolder)) {}
SceneLoader::~SceneLoader() = default;

}  // namespace velto

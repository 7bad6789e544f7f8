#pragma once
// Loads one page prefab alone under a canvas, with the web request service, and shows it: what the page
// benchmarks measure on. Aborts with the loader's message when the layout does not load.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/SceneLoader.h"

namespace velto::bench {

// `prefabName` names the file under prefabs/pages/ when it differs from the page object's name.
inline Node* ShowPageAlone(Engine& engine, const std::string& pageName, const char* benchName,
                           const std::string& prefabName = {}) {
    auto loader = SceneFileLoader::Install(engine, "assets");
    std::vector<std::unique_ptr<Node>> roots;
    const bool loaded = loader->LoadSceneText(R"({"roots": [
        {"name": "Services", "components": [{"type": "VeltoWebRequest"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Pages", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0.92]}, "children": [
            {"prefab": "pages/)" + (prefabName.empty() ? pageName : prefabName) + R"(", "active": false}]}]}]})",
                                              benchName, roots);
    if (!loaded) {
        std::fprintf(stderr, "%s: the layout did not load: %s\n", benchName,
                     loader->Errors().empty() ? "" : loader->Errors()[0].c_str());
        std::abort();
    }
    for (auto& root : roots) engine.ActiveScene().AddRoot(std::move(root));
    engine.Step(1.0 / 60);
    Node* pageNode = nullptr;
    Scene& scene = engine.ActiveScene();
    for (size_t i = 0; i < scene.RootCount() && !pageNode; ++i)
        if (scene.Root(i)->Name() == "Canvas") pageNode = scene.Root(i)->Find("Pages/" + pageName);
    if (!pageNode) {
        std::fprintf(stderr, "%s: no page %s in the layout\n", benchName, pageName.c_str());
        std::abort();
    }
    pageNode->SetActive(true);
    engine.Step(1.0 / 60);
    return pageNode;
}

}  // namespace velto::bench

#pragma once
// Template: an object tree kept as content (a prefab), ready to be
// instantiated any number of times (engine/content/instantiate.h). Loaded
// from content/Resources/<path>.json, whose one root object has the shape
// of a scene object (docs/content-format.md).

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class Template {
public:
    // A template made in code or in a test; `path` names it in messages.
    static std::shared_ptr<const Template> FromJson(nlohmann::json root, std::string path = "<inline>",
                                                    std::string displayFile = {});

    // The resource path ("Prefabs/Popups/PopUpSettings").
    const std::string& Path() const { return m_path; }
    // The file name used in messages ("content/Resources/Prefabs/X.json").
    const std::string& DisplayFile() const { return m_displayFile; }
    const nlohmann::json& Root() const { return m_root; }
    // The root object's name (its "name", else the last part of the path).
    std::string RootName() const;

    Template(nlohmann::json root, std::string path, std::string displayFile)
        : m_root(std::move(root)), m_path(std::move(path)), m_displayFile(std::move(displayFile)) {}

private:
    nlohmann::json m_root;
    std::string m_path;
    std::string m_displayFile;
};

}  // namespace engine

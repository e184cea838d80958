/*
 * Wraps parsed JSON as a shared, read-only template and works out the name of its root object.
 */
#include "engine/content/template.h"

namespace engine {

std::shared_ptr<const Template> Template::FromJson(nlohmann::json root, std::string path, std::string displayFile) {
    if (displayFile.empty()) displayFile = path;
    return std::make_shared<const Template>(std::move(root), std::move(path), std::move(displayFile));
}

std::string Template::RootName() const {
    if (m_root.is_object()) {
        auto it = m_root.find("name");
        if (it != m_root.end() && it->is_string()) return it->get<std::string>();
    }
    // A missing or non-string "name" ends up here; "Prefabs/Shop/Door" gives "Door".
    const size_t slash = m_path.find_last_of('/');
    return slash == std::string::npos ? m_path : m_path.substr(slash + 1);
}

}  // namespace engine

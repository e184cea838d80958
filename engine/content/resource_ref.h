#pragma once
// ResourceRef<T>: a field that names a template or data asset by resource
// path ("Prefabs/Popups/PopUpSettings"). In a content file it is that path
// as a text (null or "" for none). Reading checks that the path is safe and
// that the resource exists; the resource itself is loaded on first Get(),
// so assets may refer to each other in circles.
//
//     engine::ResourceRef<engine::Template> m_popupTemplate;
//     engine::ResourceRef<GameConfig> m_config;
//     f("m_popupTemplate", m_popupTemplate);

#include <memory>
#include <string>
#include <type_traits>

#include "engine/content/fields.h"
#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/platform/log.h"

namespace engine {

template <class T>
class ResourceRef {
public:
    using Pointer = std::conditional_t<std::is_same_v<T, Template>, std::shared_ptr<const Template>, std::shared_ptr<T>>;

    ResourceRef() = default;
    explicit ResourceRef(std::string path) : m_path(std::move(path)) {}
    // Already loaded (a template or asset made in code).
    explicit ResourceRef(Pointer loaded) : m_loaded(std::move(loaded)), m_tried(true) {
        if (m_loaded) {
            if constexpr (std::is_same_v<T, Template>) m_path = m_loaded->Path();
            else m_path = m_loaded->ResourcePath();
        }
    }

    const std::string& Path() const { return m_path; }
    bool IsSet() const { return !m_path.empty() || m_loaded; }
    explicit operator bool() const { return IsSet(); }

    // The resource, loaded the first time; null (logged once) when it
    // cannot be loaded or no path is set.
    Pointer Get() const {
        if (!m_tried) {
            m_tried = true;
            if (!m_path.empty()) {
                if constexpr (std::is_same_v<T, Template>) m_loaded = Resources::LoadTemplate(m_path);
                else m_loaded = Resources::LoadAsset<T>(m_path);
            }
        }
        return m_loaded;
    }

    friend bool operator==(const ResourceRef& a, const ResourceRef& b) { return a.m_path == b.m_path; }

private:
    std::string m_path;
    mutable Pointer m_loaded;
    mutable bool m_tried = false;
};

template <class T>
struct FieldCodec<ResourceRef<T>> {
    static bool Read(const nlohmann::json& in, ResourceRef<T>& out, Fields& f) {
        if (in.is_null() || (in.is_string() && in.get_ref<const std::string&>().empty())) {
            out = {};
            return true;
        }
        if (!in.is_string()) return f.Fail("expected a resource path");
        const std::string& path = in.get_ref<const std::string&>();
        if (!Resources::IsSafePath(path)) return f.Fail("refused resource path \"" + path + "\"");
        if (!Resources::Exists(path)) return f.Fail("no resource \"" + path + "\"");
        out = ResourceRef<T>(path);
        return true;
    }
    static nlohmann::json Write(const ResourceRef<T>& ref, Fields&) {
        if (ref.Path().empty()) return nullptr;
        return ref.Path();
    }
};

}  // namespace engine

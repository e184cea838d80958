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
    // Already loaded (a template or asset made in code); held strongly.
    explicit ResourceRef(Pointer loaded) : m_owned(std::move(loaded)) {
        if (m_owned) {
            if constexpr (std::is_same_v<T, Template>) m_path = m_owned->Path();
            else m_path = m_owned->ResourcePath();
        }
    }

    const std::string& Path() const { return m_path; }
    bool IsSet() const { return !m_path.empty() || m_owned; }
    explicit operator bool() const { return IsSet(); }

    // The resource, through the Resources cache; null (logged once) when it
    // cannot be loaded or no path is set. Only a weak hold is kept, so
    // assets that name each other do not keep each other alive, and
    // Resources::UnloadUnused can drop what nobody uses (it is loaded again
    // on the next Get).
    Pointer Get() const {
        if (m_owned) return m_owned;
        if (Pointer cached = m_cached.lock()) return cached;
        if (m_path.empty() || m_failed) return nullptr;
        Pointer loaded;
        if constexpr (std::is_same_v<T, Template>) loaded = Resources::LoadTemplate(m_path);
        else loaded = Resources::LoadAsset<T>(m_path);
        m_failed = !loaded;
        m_cached = loaded;
        return loaded;
    }

    friend bool operator==(const ResourceRef& a, const ResourceRef& b) { return a.m_path == b.m_path; }

private:
    std::string m_path;
    Pointer m_owned;
    mutable std::weak_ptr<typename Pointer::element_type> m_cached;
    mutable bool m_failed = false;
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

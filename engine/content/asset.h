#pragma once
// Asset is the base of data assets: editor-made settings and tables that
// live as files under content/Resources and are loaded by path
// (Resources::LoadAsset<T>("Configs/GameConfig")). A file reads
//     {"type": "GameConfig", "fields": {"m_speed": 2.5}}
// where "type" is the name given to TypeRegistry::RegisterAsset. One
// instance is kept per path, shared by everyone who loads it.

#include <string>

namespace engine {

class Fields;

class Asset {
public:
    virtual ~Asset() = default;

    // Lists the serialised fields (see Fields). Assets cannot hold "#id"
    // references; other resources are referenced by path.
    virtual void Reflect(Fields& fields) {}
    // Called once after the fields were read without error.
    virtual void OnLoaded() {}

    // The resource path it was loaded from ("" for one made in code).
    const std::string& ResourcePath() const { return m_resourcePath; }
    // The registered type name.
    const std::string& TypeName() const { return m_typeName; }

private:
    friend class Resources;
    std::string m_resourcePath;
    std::string m_typeName;
};

}  // namespace engine

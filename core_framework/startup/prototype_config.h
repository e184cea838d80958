#pragma once
// PrototypeConfig: editor-set texts of the project (the secret hash and the
// store's app id). Start-up carries it and does not read it.

#include <string>

#include "engine/content/fields.h"
#include "engine/core/component.h"

namespace BRCore {

class PrototypeConfig : public engine::Component {
public:
    std::string secretHash;
    std::string itunesAppID;
    void Reflect(engine::Fields& f) override {
        f("secretHash", secretHash);
        f("itunesAppID", itunesAppID);
    }
};

}  // namespace BRCore

#pragma once
// Registers the built-in document types under their object type names, in
// the order the backend client registers them after the game's own.

#include <functional>

namespace BRServer::Requests {

// `registerSettingsDocument` registers "game" (the settings document, owned
// by the settings layer) in its place right after "player"; it may be empty.
void RegisterBuiltInDocuments(const std::function<void()>& registerSettingsDocument = {});

}  // namespace BRServer::Requests

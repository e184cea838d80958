#pragma once
// ServerQueueTicker: the component that gives the backend client its
// per-frame step (real time, unaffected by the game's time scale). It lives
// on the persistent object "BRServerQueue" for as long as its Server.

#include "engine/core/component.h"

namespace BRServer {

class Server;

class ServerQueueTicker final : public engine::Component {
public:
    static constexpr const char* OBJECT_NAME = "BRServerQueue";
    void Attach(Server* server) { m_server = server; }
    void OnUpdate() override;

private:
    Server* m_server = nullptr;
};

}  // namespace BRServer

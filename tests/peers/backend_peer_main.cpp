// The loopback backend as a process, for `scripts/play --backend local`:
//   welldriver_backend_peer_server [--port N] [--https <folder>]
// prints "listening <base url>" (and with --https "trust <cert file>") on one
// line each, then serves until it is sent SIGINT or SIGTERM. Its settings
// document sends the game's analytics batches to its own ingestion endpoint,
// so a local run delivers them instead of retrying an unreachable host.

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <unistd.h>

#include "tests/peers/backend_peer.h"
#include "tests/peers/test_certificate.h"

int main(int argc, char** argv) {
    peers::BackendPeer::Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            options.port = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--https") == 0 && i + 1 < argc) {
            std::string error;
            peers::TestCertificate cert = peers::TestCertificate::Make(argv[++i], "backend_peer", &error);
            if (!cert.Valid()) {
                std::cerr << "cannot make the certificate: " << error << "\n";
                return 1;
            }
            options.https = true;
            options.certFile = cert.certFile;
            options.keyFile = cert.keyFile;
        } else {
            std::cerr << "usage: " << argv[0] << " [--port N] [--https <folder>]\n";
            return 2;
        }
    }
    peers::BackendPeer peer(options);
    if (!peer.Running()) {
        std::cerr << "the backend peer could not listen\n";
        return 1;
    }
    peer.SetSettingsDocument(R"({"gameID": "welldriver", "updated_on": 1, "firehoseSettings": {"enabled": true, "apiEndPoint": ")" +
                             peer.BaseUrl() + R"(brelvo-uat-events"}})");
    std::cout << "listening " << peer.BaseUrl() << std::endl;
    if (options.https) std::cout << "trust " << options.certFile.string() << std::endl;
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    int signal = 0;
    sigwait(&set, &signal);
    return 0;
}

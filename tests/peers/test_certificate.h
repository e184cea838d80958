#pragma once
// A self-signed certificate for the loopback peers' HTTPS, made with
// OpenSSL at test time (EC P-256, valid for "localhost" and 127.0.0.1, a
// day long). The client is told to trust exactly this file.

#include <filesystem>
#include <string>

namespace peers {

struct TestCertificate {
    std::filesystem::path certFile;  // PEM; also the trust file the client is given
    std::filesystem::path keyFile;   // PEM, owner-only

    // Writes "<stem>.crt" and "<stem>.key" into the folder. Empty paths on
    // failure (with the OpenSSL reason in `error`).
    static TestCertificate Make(const std::filesystem::path& folder, const std::string& stem, std::string* error = nullptr);
    bool Valid() const { return !certFile.empty(); }
};

}  // namespace peers

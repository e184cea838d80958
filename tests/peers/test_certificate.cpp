/*
 * Builds a self-signed EC certificate with its private key in memory and writes the pair out as
 * two PEM files. The steps run in a fixed order: key, certificate fields, extensions, signature,
 * files. Signing comes after the last field is set because the signature covers them all. Every
 * early exit goes through one lambda, which joins the failed step's name to the OpenSSL reason and
 * returns empty paths.
 */
#include "tests/peers/test_certificate.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>

namespace peers {

namespace {

// Takes the oldest entry off OpenSSL's error queue. The queue can be empty, for instance when
// fopen failed, and then the default text is returned.
std::string OpenSslError() {
    unsigned long code = ERR_get_error();
    char text[256] = "unknown OpenSSL error";
    if (code) ERR_error_string_n(code, text, sizeof text);
    return text;
}

bool AddExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) return false;
    bool ok = X509_add_ext(cert, ext, -1) == 1;
    // X509_add_ext stores a copy, so the extension is freed whether or not adding worked.
    X509_EXTENSION_free(ext);
    return ok;
}

}  // namespace

TestCertificate TestCertificate::Make(const std::filesystem::path& folder, const std::string& stem, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + OpenSslError();
        return TestCertificate{};
    };
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    if (!key) return fail("key");
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
    if (!cert) return fail("certificate");
    // The field counts from zero: 2 means version 3, which extensions require.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), static_cast<long>(std::hash<std::string>{}(stem) & 0x7fffffff));
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);
    if (!AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE") ||
        !AddExtension(cert.get(), NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1"))
        return fail("extensions");
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) return fail("signing");

    TestCertificate out{folder / (stem + ".crt"), folder / (stem + ".key")};
    FILE* c = std::fopen(out.certFile.c_str(), "wb");
    if (!c) return fail("writing " + out.certFile.string());
    bool certOk = PEM_write_X509(c, cert.get()) == 1;
    std::fclose(c);
    // The umask makes the new key file owner-only from its creation. It is process-wide, so it is
    // restored right after the open.
    mode_t old = ::umask(077);
    FILE* k = std::fopen(out.keyFile.c_str(), "wb");
    ::umask(old);
    if (!k) return fail("writing " + out.keyFile.string());
    bool keyOk = PEM_write_PrivateKey(k, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    std::fclose(k);
    if (!certOk || !keyOk) return fail("PEM");
    return out;
}

}  // namespace peers

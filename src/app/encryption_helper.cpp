/*
 * Encrypt and Decrypt both go through Run, which derives the key material from the cached Secret
 * and makes one pass of the cipher in the chosen direction. TheSecret builds that Secret on first
 * use from the device identifier and the settings reached through G, and later calls reuse it
 * until Reset empties the cache.
 */
#include "app/encryption_helper.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>
#include <optional>
#include <string>

#include "app/g.hpp"
#include "app/settings.hpp"
#include "engine/device.hpp"

namespace {

struct Secret {
    std::string password;
    std::string salt;
};

std::optional<Secret>& Cached() {
    static std::optional<Secret> secret;
    return secret;
}

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "é" is C3 A9, and only C3
// counts, giving 1.
size_t CharacterCount(const std::string& utf8) {
    size_t n = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

const Secret& TheSecret() {
    auto& secret = Cached();
    if (secret) return *secret;
    const GameSettings& settings = G::GameSettings();
    const std::string& substitution = settings.ContentFilePasswordSubstitution;
    if (settings.ContentFileSalt.size() != 16 || CharacterCount(settings.ContentFilePasswordSuffix) != 5 ||
        substitution.size() != 2)
        throw EncryptionError("the content-file cipher settings (GameSettings.ContentFile*) are missing or malformed");
    // The first substitution character is replaced by the second throughout the identifier: with
    // "-_", "a-b-c" becomes "a_b_c". The suffix is added afterwards and stays as it is.
    std::string password = engine::Device::deviceUniqueIdentifier();
    for (char& c : password)
        if (c == substitution[0]) c = substitution[1];
    secret = Secret{password + settings.ContentFilePasswordSuffix, settings.ContentFileSalt};
    return *secret;
}

std::vector<uint8_t> Run(std::span<const uint8_t> input, bool encrypt) {
    const Secret& secret = TheSecret();
    // 32 bytes of key followed by 16 bytes of IV.
    unsigned char derived[48];
    if (PKCS5_PBKDF2_HMAC_SHA1(secret.password.data(), int(secret.password.size()),
                               reinterpret_cast<const unsigned char*>(secret.salt.data()), int(secret.salt.size()),
                               1000, sizeof derived, derived) != 1)
        throw EncryptionError("key derivation failed");
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    const bool ready =
        ctx && EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, derived, derived + 32, encrypt ? 1 : 0) == 1;
    // Wiped before the check below, so the key does not stay on the stack when set-up throws
    // either.
    OPENSSL_cleanse(derived, sizeof derived);
    if (!ready) throw EncryptionError("cipher set-up failed");
    // Padding adds 1 to 16 bytes, so 16 plain bytes become 32; the final resize trims to what was
    // written.
    std::vector<uint8_t> out(input.size() + 16);
    int length = 0, tail = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &length, input.data(), int(input.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out.data() + length, &tail) != 1)
        throw EncryptionError(encrypt ? "encryption failed" : "the bytes do not decrypt (another device's file, or damaged)");
    out.resize(size_t(length + tail));
    return out;
}

}  // namespace

std::vector<uint8_t> EncryptionHelper::Encrypt(std::span<const uint8_t> plain) { return Run(plain, true); }
std::vector<uint8_t> EncryptionHelper::Decrypt(std::span<const uint8_t> cipher) { return Run(cipher, false); }
void EncryptionHelper::Reset() { Cached().reset(); }

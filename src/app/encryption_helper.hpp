#pragma once
// Encryption of content files with a key bound to the device: AES-256-CBC with PKCS7 padding,
// key and IV from PBKDF2-HMAC-SHA1 (1000 iterations) over a password made of the device's
// identifier, and a salt. The salt and the password's fixed parts are settings (GameSettings).
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

class EncryptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EncryptionHelper {
public:
    // Both throw EncryptionError: wrong padding (a wrong key, damaged bytes) or missing settings.
    static std::vector<uint8_t> Encrypt(std::span<const uint8_t> plain);
    static std::vector<uint8_t> Decrypt(std::span<const uint8_t> cipher);

    // Tests: forgets the password and salt made on first use.
    static void Reset();
};

#pragma once
// The kept manager "_ResourceManger": content files under "Contents/" in a writable persistent
// folder, plain or encrypted, and text and texture downloads into request records.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/encryption_helper.hpp"
#include "app/path_helper.hpp"
#include "engine/log.hpp"
#include "engine/object.hpp"
#include "engine/task.hpp"

namespace engine {
class Texture;
}

// Bytes that are not a stored object of the asked type.
class ContentFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The stored form of one object: a header naming its type, the payload and an MD5 of both, so
// that a damaged or tampered file is refused instead of read as another text.
namespace content_format {
std::vector<uint8_t> Wrap(uint8_t typeTag, std::span<const uint8_t> payload);
// Throws ContentFileError.
std::vector<uint8_t> Unwrap(uint8_t typeTag, std::span<const uint8_t> bytes);
}  // namespace content_format

// What may be stored in a content file.
template <class T> struct ContentSerializer;
template <> struct ContentSerializer<std::string> {
    static constexpr uint8_t kTypeTag = 1;
    static std::vector<uint8_t> ToBytes(const std::string& text) { return {text.begin(), text.end()}; }
    static std::string FromBytes(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }
};

struct DownloadRequest {
    explicit DownloadRequest(std::string url) : Url(std::move(url)) {}
    bool IsLoaded = false;  // finished, with or without a result
    std::string Text;       // empty until success
    std::string Url;
    std::string Error;      // why it finished without a result
};

struct Texture2DRequest {
    explicit Texture2DRequest(std::string url) : Url(std::move(url)) {}
    bool IsLoaded = false;
    std::shared_ptr<engine::Texture> Texture2D;  // empty on failure
    std::string Url;
    std::string Error;
    // Lets the texture go at once; harmless when repeated.
    void Dispose() { Texture2D.reset(); }
};

class ResourceManager : public engine::Component {
public:
    static constexpr const char* RootPath = "Contents/";
    static constexpr float kTextureTimeoutSeconds = 30;

    // The stored object, or none when the file is missing. Throws when it cannot be decrypted or
    // is not an object of type T. An absolute path is read as it is.
    template <class T> std::optional<T> LoadFile(const std::string& filePath, bool decrypt);
    template <class T> bool SaveFile(const std::string& filePath, const T& data, bool encrypt);

    std::optional<std::string> LoadText(const std::string& filePath, bool decrypt) { return LoadTextInFile(filePath, decrypt); }
    // A text that fails to load without decryption is tried once more with it.
    std::optional<std::string> LoadTextInFile(const std::string& filePath, bool decrypt);
    bool SaveContentsText(const std::string& filePath, const std::string& text, bool encrypt) {
        return SaveTextInFile(filePath, text, encrypt);
    }
    bool SaveTextInFile(const std::string& filePath, const std::string& text, bool encrypt);

    // Each sets IsLoaded however it ends: success, an empty URL, an error, the time-out (unscaled
    // seconds), or the task being stopped.
    engine::Task ProcessDownloadFile(std::shared_ptr<DownloadRequest> request, float timeout);
    engine::Task ProcessLoadTextureFromUrl(std::shared_ptr<Texture2DRequest> request,
                                           float timeout = kTextureTimeoutSeconds);

private:
    // The file's bytes, or none (logged) when it is missing.
    static std::optional<std::vector<uint8_t>> ReadContentFile(const std::string& filePath);
    static std::string ContentPath(const std::string& filePath);
};

template <class T> std::optional<T> ResourceManager::LoadFile(const std::string& filePath, bool decrypt) {
    std::optional<std::vector<uint8_t>> bytes = ReadContentFile(filePath);
    if (!bytes) return std::nullopt;
    if (decrypt) bytes = EncryptionHelper::Decrypt(*bytes);
    return ContentSerializer<T>::FromBytes(content_format::Unwrap(ContentSerializer<T>::kTypeTag, *bytes));
}

template <class T> bool ResourceManager::SaveFile(const std::string& filePath, const T& data, bool encrypt) {
    try {
        std::vector<uint8_t> bytes = content_format::Wrap(ContentSerializer<T>::kTypeTag, ContentSerializer<T>::ToBytes(data));
        if (encrypt) bytes = EncryptionHelper::Encrypt(bytes);
        return PathHelper::SaveData(ContentPath(filePath), bytes);
    } catch (const std::exception& e) {
        engine::Log::Error("SaveFile Error! : " + filePath + "\n" + e.what());
        return false;
    }
}

/*
 * Stores objects as content files with a checksum and runs downloads that fill request records. A
 * save wraps the payload in a header and an MD5, encrypts it if asked and hands it to PathHelper;
 * a load goes the opposite way, and Unwrap refuses bytes that do not fit the format. The text
 * methods turn exceptions into an empty result or false. Both download tasks look at their
 * transfer once a frame and leave starting it and closing the record to DownloadEnd.
 */
#include "app/resource_manager.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/render/texture.hpp"
#include "engine/time.hpp"
#include "engine/web.hpp"

namespace {

constexpr char kMagic[4] = {'V', 'O', 'B', 'J'};
constexpr uint8_t kVersion = 1;
// The magic takes bytes 0 to 3, the version byte 4, the type byte 5 and the payload size bytes 6
// to 9, so the payload starts at 10.
constexpr size_t kHeaderSize = sizeof kMagic + 2 + 4;
constexpr size_t kDigestSize = 16;

void Md5(std::span<const uint8_t> bytes, uint8_t out[kDigestSize]) {
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), out, &length, EVP_md5(), nullptr);
}

// Ends a request however its task ends: a task stopped with its owner still finishes the record
// and lets the transfer go.
template <class Request> struct DownloadEnd {
    std::shared_ptr<Request> request;
    std::shared_ptr<engine::WebRequest> web;
    // After Finish the record is already marked, so this adds nothing to it. Otherwise the task
    // was left while waiting, and anyone polling IsLoaded would wait on without this.
    ~DownloadEnd() {
        if (web && !web->isDone()) web->Abort();
        if (!request->IsLoaded) {
            if (request->Error.empty()) request->Error = "stopped";
            request->IsLoaded = true;
        }
    }
    // An empty error stands for success. Results must be stored in the record before this call,
    // since IsLoaded tells readers that they are complete.
    void Finish(std::string error = {}) {
        request->Error = std::move(error);
        request->IsLoaded = true;
    }
    // Clears the outcome and sends the GET; with no address the request ends at once.
    bool Start(float timeout) {
        // Clearing the old outcome lets the same record be used for another download.
        request->IsLoaded = false;
        request->Error.clear();
        if (request->Url.empty()) {
            engine::Log::Warning("url is null");
            Finish("url is null");
            return false;
        }
        engine::Log::Info("downloading... :: " + request->Url);
        web = engine::WebRequest::Get(request->Url, timeout);
        return true;
    }
};

}  // namespace

namespace content_format {

std::vector<uint8_t> Wrap(uint8_t typeTag, std::span<const uint8_t> payload) {
    // The size field has four bytes, so a longer payload could not be described.
    if (payload.size() > UINT32_MAX) throw ContentFileError("the object is too large");
    std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
    out.push_back(kVersion);
    out.push_back(typeTag);
    const auto size = static_cast<uint32_t>(payload.size());
    // Lowest byte first, whatever the machine's own order: a size of 300 (0x012C) is stored as 2C
    // 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(size >> shift));
    out.insert(out.end(), payload.begin(), payload.end());
    uint8_t digest[kDigestSize];
    // Taken before the digest is appended, so it covers the header and the payload; Unwrap leaves
    // out the last 16 bytes to match.
    Md5(out, digest);
    out.insert(out.end(), digest, digest + kDigestSize);
    return out;
}

std::vector<uint8_t> Unwrap(uint8_t typeTag, std::span<const uint8_t> bytes) {
    // The length is tested first because the fixed offsets read below need at least 10 + 16 = 26
    // bytes.
    if (bytes.size() < kHeaderSize + kDigestSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0 ||
        bytes[4] != kVersion)
        throw ContentFileError("not a stored object");
    uint32_t size = 0;
    for (int i = 0; i < 4; ++i) size |= uint32_t(bytes[6 + i]) << (8 * i);
    // The total must match exactly: a payload of 5 bytes needs a file of 31.
    if (bytes.size() != kHeaderSize + size_t(size) + kDigestSize) throw ContentFileError("the stored object is cut or padded");
    uint8_t digest[kDigestSize];
    Md5(bytes.first(bytes.size() - kDigestSize), digest);
    if (std::memcmp(digest, bytes.data() + bytes.size() - kDigestSize, kDigestSize) != 0)
        throw ContentFileError("the stored object is damaged");
    // Compared after the digest, so this error means an intact file that holds something else.
    if (bytes[5] != typeTag) throw ContentFileError("the stored object is of another type");
    return {bytes.begin() + kHeaderSize, bytes.end() - kDigestSize};
}

}  // namespace content_format

// For example "a\b.txt" becomes "Contents/a/b.txt".
std::string ResourceManager::ContentPath(const std::string& filePath) {
    std::string path = RootPath + filePath;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// A missing file gives none, while one that exists but cannot be opened throws, so callers can
// tell the two apart.
std::optional<std::vector<uint8_t>> ResourceManager::ReadContentFile(const std::string& filePath) {
    const bool absolute = std::filesystem::path(filePath).is_absolute();
    const std::optional<std::string> file = PathHelper::GetPersistentFile(absolute ? filePath : RootPath + filePath);
    if (!file) {
        engine::Log::Warning("LoadFile : " + filePath);
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    if (!in) throw ContentFileError("cannot open " + *file);
    // Stream buffer iterators copy the bytes as they are; formatted reading would skip white
    // space.
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw ContentFileError("cannot read " + *file);
    return bytes;
}

// A missing file returns none from the first try and is not tried again, as only an exception
// leads on. An encrypted file read as plain fails in Unwrap, and the second try then decrypts it.
// The log shows the error of the last try.
std::optional<std::string> ResourceManager::LoadTextInFile(const std::string& filePath, bool decrypt) {
    std::string error;
    try {
        return LoadFile<std::string>(filePath, decrypt);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!decrypt) {
        try {
            return LoadFile<std::string>(filePath, true);
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
    engine::Log::Warning("Contents LoadText Failed: " + error);
    return std::nullopt;
}

bool ResourceManager::SaveTextInFile(const std::string& filePath, const std::string& text, bool encrypt) {
    try {
        return SaveFile<std::string>(filePath, text, encrypt);
    } catch (const std::exception& e) {
        engine::Log::Error("SaveContentsText Error! : " + filePath + "\n" + e.what());
        return false;
    }
}

engine::Task ResourceManager::ProcessDownloadFile(std::shared_ptr<DownloadRequest> request, float timeout) {
    DownloadEnd<DownloadRequest> end{request, nullptr};
    request->Text.clear();
    const double endTime = engine::Time::unscaledTime() + timeout;
    if (!end.Start(timeout)) co_return;
    for (;;) {
        // Completion is tested before the deadline, so a transfer that ends in the frame in which
        // time runs out still counts.
        if (end.web->isDone()) {
            const std::string error = end.web->error();
            if (error.empty()) {
                // Filled before Finish sets IsLoaded, so a waiting reader finds the text in place.
                request->Text = end.web->text();
            } else {
                engine::Log::Warning("ProcessDownloadFile WWW ERROR :: " + error);
            }
            end.Finish(error);
            co_return;
        }
        if (engine::Time::unscaledTime() > endTime) {
            engine::Log::Warning("ProcessDownloadFile WWW ERROR :: timeout");
            end.web->Abort();
            end.Finish("timeout");
            co_return;
        }
        co_await engine::NextFrame();
    }
}

engine::Task ResourceManager::ProcessLoadTextureFromUrl(std::shared_ptr<Texture2DRequest> request, float timeout) {
    DownloadEnd<Texture2DRequest> end{request, nullptr};
    request->Texture2D.reset();
    const double endTime = engine::Time::unscaledTime() + timeout;
    if (!end.Start(timeout)) co_return;
    // As in ProcessDownloadFile, a finished transfer wins over an expired deadline.
    while (!end.web->isDone()) {
        if (engine::Time::unscaledTime() > endTime) {
            end.web->Abort();
            end.Finish("timeout");
            co_return;
        }
        co_await engine::NextFrame();
    }
    if (const std::string error = end.web->error(); !error.empty()) {
        end.Finish(error);
        co_return;
    }
    // The bytes belong to the request held by end, which lives until this task is over.
    const auto& bytes = end.web->bytes();
    request->Texture2D = engine::Texture::FromEncoded(bytes, request->Url);
    // A null texture means that the bytes arrived but could not be decoded, which counts as a
    // failure of its own.
    end.Finish(request->Texture2D ? "" : "not an image");
}

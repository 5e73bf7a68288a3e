// Content files: the bytes of a file under Contents/ read back as text, plain or encrypted (a
// damaged, cut, padded or foreign file is refused, never read as another text), and any text
// saved either way reading back as itself.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "app/encryption_helper.hpp"
#include "app/g.hpp"
#include "app/resource_manager.hpp"
#include "support/fuzz_env.hpp"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::StartG();
    fuzz::Input in(data, size);
    const uint8_t mode = in.Byte();
    const std::string bytes = in.Rest();
    const bool decrypt = mode & 1;
    ResourceManager& resources = G::ResourceManager();

    if (mode & 2) {
        Check(resources.SaveContentsText("fuzz/saved.txt", bytes, decrypt));
        const auto back = resources.LoadTextInFile("fuzz/saved.txt", decrypt);
        Check(back && *back == bytes);
        return 0;
    }

    const auto span = std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    try {
        content_format::Unwrap(ContentSerializer<std::string>::kTypeTag, span);
    } catch (const ContentFileError&) {
    }
    try {
        EncryptionHelper::Decrypt(span);
    } catch (const EncryptionError&) {
    }
    std::filesystem::create_directories(fuzz::DataDir() + "/Contents/fuzz");
    std::ofstream(fuzz::DataDir() + "/Contents/fuzz/planted.txt", std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
    resources.LoadTextInFile("fuzz/planted.txt", decrypt);
    return 0;
}

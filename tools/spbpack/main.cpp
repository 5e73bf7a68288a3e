// The sprite-animation packer: reads every source under SOURCES_DIR (ui/eyecatch.json, ...),
// draws its modules, and writes OUTPUT_DIR/ui/eyecatch.spb with its texture eyecatch.png.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "pack.hpp"
#include "art.hpp"
#include "spb_source.hpp"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: spbpack SOURCES_DIR OUTPUT_DIR\n");
        return 2;
    }
    const fs::path sources = argv[1];
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(sources))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory iteration has no set order, so sorting keeps the order of work and of messages the
    // same on each run.
    std::sort(files.begin(), files.end());
    int failures = 0;
    for (const fs::path& file : files) {
        // KeyOfSource splits on forward slashes, which generic_string gives on each platform.
        const std::string rel = fs::relative(file, sources).generic_string();
        // The try sits inside the loop, so a source that throws is reported and counted while the
        // files after it are still packed. One failure is enough for exit status 1.
        try {
            const std::string key = spbpack::KeyOfSource(rel);
            std::ifstream in(file, std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            spbpack::Packed packed = spbpack::Pack(spbpack::ParseSource(text, rel), key);
            // WritePacked has already printed its own message when it returns false.
            if (!spbpack::WritePacked(packed, argv[2], key)) ++failures;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "spbpack: %s\n", e.what());
            ++failures;
        }
    }
    return failures ? 1 : 0;
}

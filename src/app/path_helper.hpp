#pragma once
// Writable persistent folders ("roots") and files looked up across them.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class PathHelper {
public:
    // A file with a random name can be made and removed in the folder.
    static bool IsDirectoryWritable(const std::string& path);
    // "/" + the components joined by "/", when its parent exists and the folder exists (or can be
    // made) and is writable.
    static std::optional<std::string> GetPersistentDataPath(const std::vector<std::string>& components);
    // The roots, made once: on this desktop, as in the engine's editor, the engine's persistent
    // data folder.
    static const std::vector<std::string>& persistentDataPaths();
    static std::optional<std::string> persistentDataPath();

    // The file under the first root that holds it; an absolute path is used as it is.
    static std::optional<std::string> GetPersistentFile(const std::string& relativePath);
    static bool FileExists(const std::string& path, const std::string& relativePath);
    // Writes the bytes where the file already is, else under the first root that takes them.
    // A file is replaced only once its new bytes are on disk, so a failed write keeps the old one.
    static bool SaveData(const std::string& relativePath, std::span<const uint8_t> data);
    static bool SaveData(const std::string& relativePath, std::span<const uint8_t> data, int pathIndex);
    static std::string GetStreamingAssetsFolder();

    // Whether a relative path stays inside the folder it is joined to: not empty, not absolute,
    // no ".." part.
    static bool IsContainedRelativePath(const std::string& relativePath);
    // A file name for a name that comes from outside (a URL, a downloaded file's name): the MD5 of
    // its UTF-8 bytes in lower-case hex, which cannot leave its folder.
    static std::string HashedFileName(const std::string& outsideName);

    // Tests: forgets the roots, so that the next use finds them again.
    static void Reset();
};

/*
 * Follows content files from saving to loading, and downloads from a URL to a finished request.
 * Texts are wrapped in a checked format, encrypted on request with a key tied to the device and
 * the settings, and stored under Contents in the data folder. The tests look at the bytes on disk,
 * change them or the device behind the resource manager's back, and expect none plus a log line in
 * place of damaged text. The download tests start tasks on a host component, with file URLs for
 * quick answers and a server that never replies for the time limits.
 */
#include "app/resource_manager.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/encryption_helper.hpp"
#include "app/path_helper.hpp"
#include "app/settings.hpp"
#include "app_fixture.hpp"
#include "download_wait.hpp"
#include "engine/render/texture.hpp"
#include "support/http_stub.hpp"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> ReadBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& file, const std::vector<uint8_t>& bytes) {
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class ContentFilesTest : public app_test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        G::Init();
    }
    ResourceManager& resources() { return G::ResourceManager(); }
    std::string DataDir() { return engine::Paths::DataDir(); }
    std::string ContentFile(const std::string& path) { return DataDir() + "/Contents/" + path; }
    // This data folder now belongs to another device.
    void AnotherDevice() {
        std::ofstream(DataDir() + "/device_id") << "0123456789abcdef0123456789abcdef";
        engine::Device::ResetUniqueIdentifierCache();
        EncryptionHelper::Reset();
    }
};

// Every text is saved and read back without encryption and then with it. Odd numbers go into
// folders that do not exist yet, such as nested/dir/file1.txt, so saving has to create them. The
// texts cover the empty one, non-ASCII letters and 100000 characters.
TEST_F(ContentFilesTest, TextsRoundTripPlainAndEncrypted) {
    const std::string texts[] = {"", "hello", "{\"stage\":12,\"이름\":\"별\"}", std::string(100000, 'z')};
    int n = 0;
    for (bool encrypt : {false, true}) {
        for (const std::string& text : texts) {
            const std::string path = (n % 2 ? "nested/dir/" : "") + std::string("file") + std::to_string(n) + ".txt";
            ++n;
            SCOPED_TRACE(path);
            ASSERT_TRUE(resources().SaveContentsText(path, text, encrypt));
            ASSERT_TRUE(fs::is_regular_file(ContentFile(path)));
            EXPECT_EQ(resources().LoadText(path, encrypt), text);
            const auto bytes = ReadBytes(ContentFile(path));
            const std::string stored(bytes.begin(), bytes.end());
            if (encrypt) {
                // An empty text has nothing to look for, and searching for an empty string would
                // always succeed.
                if (!text.empty()) {
                    EXPECT_EQ(stored.find(text.substr(0, 5)), std::string::npos);
                }
                // An encrypted file is read with the flag off too, on the retry with decryption.
                EXPECT_EQ(resources().LoadText(path, false), text);
            }
        }
    }
    // Overwriting replaces the old text.
    ASSERT_TRUE(resources().SaveContentsText("file1.txt", "again", true));
    EXPECT_EQ(resources().LoadText("file1.txt", true), "again");
}

// Each way a file can be damaged or read with the wrong flag must end in none, never in altered
// text. A missing file is kept apart from a failed one: it gives none as well, but logs only its
// LoadFile line.
TEST_F(ContentFilesTest, UnreadableFilesGiveNoneWithAWarning) {
    ASSERT_TRUE(resources().SaveContentsText("plain.txt", "plain text", false));
    ASSERT_TRUE(resources().SaveContentsText("secret.txt", "secret text", true));
    {
        // A plain file read with decryption fails, with no retry without it.
        engine::LogCapture log;
        EXPECT_EQ(resources().LoadText("plain.txt", true), std::nullopt);
        EXPECT_TRUE(log.Contains("Contents LoadText Failed: "));
    }
    {
        engine::LogCapture log;
        EXPECT_EQ(resources().LoadText("missing.txt", false), std::nullopt);
        EXPECT_TRUE(log.Contains("LoadFile : missing.txt"));
        EXPECT_FALSE(log.Contains("Contents LoadText Failed"));
    }
    // LoadFile itself fails to its caller.
    EXPECT_THROW(resources().LoadFile<std::string>("plain.txt", true), EncryptionError);
    // Missing is an ordinary result even when decryption is asked for, so callers need a catch
    // only for files that exist and cannot be read.
    EXPECT_EQ(resources().LoadFile<std::string>("missing.txt", true), std::nullopt);

    // The original bytes stay in memory, so every case can overwrite the file without restoring it
    // first.
    const auto secret = ReadBytes(ContentFile("secret.txt"));
    const auto plain = ReadBytes(ContentFile("plain.txt"));
    struct Case {
        const char* name;
        const char* file;
        std::vector<uint8_t> bytes;
        bool decrypt;
    };
    std::vector<Case> cases;
    // One byte is changed at the start, in the middle, just before the last 16 bytes and at the
    // very end, so damage has to be noticed wherever it falls.
    for (size_t at : {size_t(0), secret.size() / 2, secret.size() - 17, secret.size() - 1}) {
        auto tampered = secret;
        tampered[at] ^= 0x5A;
        cases.push_back({"encrypted, one byte changed", "secret.txt", tampered, true});
    }
    cases.push_back({"encrypted, cut", "secret.txt", {secret.begin(), secret.end() - 16}, true});
    // Cutting 3 bytes leaves a length that no whole number of cipher blocks can have, whereas the
    // 16 cut above drop a full block's worth from the end.
    cases.push_back({"encrypted, not a block multiple", "secret.txt", {secret.begin(), secret.end() - 3}, true});
    // The plain format has to notice a single flipped bit too, without any help from the cipher.
    for (size_t at : {size_t(0), size_t(5), plain.size() - 20, plain.size() - 1}) {
        auto tampered = plain;
        tampered[at] ^= 0x01;
        cases.push_back({"plain, one byte changed", "plain.txt", tampered, false});
    }
    // A file of zero bytes is damage and not an empty text: a saved empty text still has its
    // wrapping and loads as "".
    cases.push_back({"plain, empty", "plain.txt", {}, false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(ContentFile(c.file), c.bytes);
        engine::LogCapture log;
        EXPECT_EQ(resources().LoadText(c.file, c.decrypt), std::nullopt);
        EXPECT_TRUE(log.Contains("Contents LoadText Failed: "));
    }
}

// Only the encrypted file depends on the device. The plain one still opens after the id changes,
// so data that has to move between devices cannot be saved with encryption.
TEST_F(ContentFilesTest, AnEncryptedFileCannotBeReadOnAnotherDevice) {
    ASSERT_TRUE(resources().SaveContentsText("save.dat", "my progress", true));
    ASSERT_TRUE(resources().SaveContentsText("open.dat", "not secret", false));
    AnotherDevice();
    EXPECT_EQ(resources().LoadText("save.dat", true), std::nullopt);
    EXPECT_EQ(resources().LoadText("open.dat", false), "not secret");
}

TEST_F(ContentFilesTest, TheCipherComesFromTheSettingsAndIsRefusedWhenTheyAreIncomplete) {
    ASSERT_TRUE(resources().SaveContentsText("save.dat", "my progress", true));
    const GameSettings& shipped = G::GameSettings();
    EXPECT_EQ(shipped.ContentFileSalt.size(), 16u);
    EXPECT_EQ(shipped.ContentFilePasswordSuffix.size(), 5u);
    EXPECT_EQ(shipped.ContentFilePasswordSubstitution.size(), 2u);

    // Another salt, another key.
    G::GameSettings().ContentFileSalt[0] ^= 1;
    EncryptionHelper::Reset();
    EXPECT_EQ(resources().LoadText("save.dat", true), std::nullopt);

    G::GameSettings().ContentFileSalt.clear();
    EncryptionHelper::Reset();
    engine::LogCapture log;
    // With no salt the save is refused as a whole. It must not fall back to writing the text
    // unencrypted, so no file may appear.
    EXPECT_FALSE(resources().SaveContentsText("other.dat", "text", true));
    EXPECT_TRUE(log.Contains("SaveFile Error! : other.dat"));
    EXPECT_FALSE(fs::exists(ContentFile("other.dat")));
}

// Backslashes count as separators, so "..\escape.txt" is caught like its slash form. Paths are
// judged by where they lead: "a/.." names the folder itself and is refused, as is
// "a/../../escape.txt", which starts inside and ends outside.
TEST_F(ContentFilesTest, PathsAreSavedWithSlashesAndNeverLeaveTheirFolder) {
    ASSERT_TRUE(resources().SaveContentsText("dir\\sub\\x.txt", "slashes", false));
    EXPECT_TRUE(fs::is_regular_file(ContentFile("dir/sub/x.txt")));
    EXPECT_EQ(resources().LoadText("dir/sub/x.txt", false), "slashes");

    for (const char* outside : {"../escape.txt", "..\\escape.txt", "a/../../escape.txt", "a/..", ".."}) {
        SCOPED_TRACE(outside);
        EXPECT_FALSE(resources().SaveContentsText(outside, "x", false));
        EXPECT_EQ(resources().LoadText(outside, false), std::nullopt);
    }
    EXPECT_FALSE(fs::exists(DataDir() + "/escape.txt"));
    EXPECT_FALSE(fs::exists(fs::path(DataDir()).parent_path() / "escape.txt"));
    // PathHelper makes the same check on its own, so callers that do not go through the resource
    // manager are held to it as well.
    EXPECT_FALSE(PathHelper::SaveData("../x", std::vector<uint8_t>{1}));

    // Names from outside become hashes that stay in their folder.
    EXPECT_EQ(PathHelper::HashedFileName(""), "d41d8cd98f00b204e9800998ecf8427e");
    const std::string hashed = PathHelper::HashedFileName("http://example.com/../../etc/passwd?x=/y");
    // Whatever slashes and dots the address holds, the name is 32 hex digits, with nothing left
    // that could act as a path.
    EXPECT_EQ(hashed.size(), 32u);
    EXPECT_EQ(hashed.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_TRUE(PathHelper::IsContainedRelativePath("Banner/" + hashed));
}

// A write cut short (here by a file-size limit, as a full disk would) must keep the old file.
TEST_F(ContentFilesTest, AFailedOverwriteKeepsTheOldFile) {
    ASSERT_TRUE(resources().SaveContentsText("keep.txt", "the old text", false));
    const auto before = ReadBytes(ContentFile("keep.txt"));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error, which is the path under test.
    auto* previous = signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered, which a process may raise again afterwards. The 200000
    // characters pass 4096 bytes by far, so the write has to break off partway.
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    engine::LogCapture log;
    const bool saved_ = resources().SaveContentsText("keep.txt", std::string(200000, 'n'), false);
    // The limit and the signal handler go back before the checks, because the limit applies to
    // every file the process writes.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);

    EXPECT_FALSE(saved_);
    EXPECT_TRUE(log.Contains("couldn't save data to: "));
    EXPECT_TRUE(log.Contains("couldn't save data to any persistent data path"));
    // The old file has to match byte for byte, so new data must not reach its place until it has
    // been written in full.
    EXPECT_EQ(ReadBytes(ContentFile("keep.txt")), before);
    EXPECT_EQ(resources().LoadText("keep.txt", false), "the old text");
    // The folder must hold keep.txt and nothing else, so a partly written file has to be removed
    // after the failure.
    for (const auto& entry : fs::directory_iterator(ContentFile("")))
        EXPECT_EQ(entry.path().filename(), "keep.txt") << "left behind: " << entry.path();
}

// The legacy file lies directly in the data folder, outside Contents, and is given by its absolute
// path. It is built by hand in the order that loading undoes: the text becomes bytes, is wrapped
// with its type tag and then encrypted.
TEST_F(ContentFilesTest, TheLegacySaveIsReadByItsAbsolutePathWithDecryption) {
    const std::string legacy = DataDir() + "/SaveData_data.json";
    WriteBytes(legacy, EncryptionHelper::Encrypt(content_format::Wrap(ContentSerializer<std::string>::kTypeTag,
                                                                      ContentSerializer<std::string>::ToBytes("{\"old\":1}"))));
    EXPECT_EQ(resources().LoadText(legacy, true), "{\"old\":1}");
    EXPECT_EQ(resources().LoadText(DataDir() + "/SaveData_missing.json", true), std::nullopt);
}

TEST_F(ContentFilesTest, TheRootsAreTheDataFolder) {
    EXPECT_EQ(PathHelper::persistentDataPaths(), std::vector<std::string>{DataDir()});
    EXPECT_EQ(PathHelper::persistentDataPath(), DataDir());
    EXPECT_EQ(PathHelper::GetPersistentFile(""), std::nullopt);
    EXPECT_EQ(PathHelper::GetStreamingAssetsFolder(), engine::Paths::StreamingAssetsDir() + "/");

    const std::string base = driver->tempDir();
    std::vector<std::string> components;
    // GetPersistentDataPath takes the path as single names, so the temporary folder is split up
    // here. The root "/" is left out and only real names are kept.
    for (const auto& part : fs::path(base)) {
        if (part != "/") components.push_back(part.string());
    }
    components.push_back("made");
    {
        engine::LogCapture log;
        // The parent exists, so the last folder is created and the path returned.
        EXPECT_EQ(PathHelper::GetPersistentDataPath(components), base + "/made");
        EXPECT_TRUE(log.Contains("creating directory: " + base + "/made"));
    }
    // The list now ends in missing/deeper. Only the last folder may be created, so an absent
    // parent gives none.
    components.back() = "missing";
    components.push_back("deeper");
    EXPECT_EQ(PathHelper::GetPersistentDataPath(components), std::nullopt);  // no parent
    std::ofstream(base + "/file") << "x";
    // Takes off both names added above before "file" is put on. That path exists as a regular
    // file, so it cannot serve as a folder and is reported as not writable.
    components = {components.begin(), components.end() - 2};
    components.push_back("file");
    engine::LogCapture log;
    EXPECT_EQ(PathHelper::GetPersistentDataPath(components), std::nullopt);
    EXPECT_TRUE(log.Contains("persistent data path not writable: " + base + "/file"));
}

// --- downloads ---

// Accepts connections (the kernel does) and never answers.
class SilentServer {
public:
    SilentServer() {
        int port = 0;
        fd_ = testing_support::ListenOnLoopback(4, port);
        url_ = "http://127.0.0.1:" + std::to_string(port) + "/never";
    }
    ~SilentServer() { close(fd_); }
    const std::string& url() const { return url_; }

private:
    int fd_ = -1;
    std::string url_;
};

// Downloads are tasks and need a component to run on. The host belongs to the engine and is made
// after G is ready, and destroying its object stops the tasks on it.
class DownloadTest : public ContentFilesTest {
protected:
    struct Host : engine::Component {};
    void SetUp() override {
        ContentFilesTest::SetUp();
        host = engine::SceneObject::Create("host")->AddComponent<Host>();
    }
    std::string FileUrl(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string file = driver->tempDir() + "/" + name;
        WriteBytes(file, bytes);
        return "file://" + file;
    }
    Host* host = nullptr;
};

// Whoever waits on a request looks at IsLoaded, so it has to become true on success, on failure
// and for an empty address alike. Error then tells the outcomes apart and is empty only for the
// good one.
TEST_F(DownloadTest, ATextDownloadAlwaysEndsItsRequest) {
    auto ok = std::make_shared<DownloadRequest>(FileUrl("notice.txt", {'h', 'i'}));
    auto empty = std::make_shared<DownloadRequest>("");
    auto failing = std::make_shared<DownloadRequest>("file://" + driver->tempDir() + "/missing.txt");
    engine::LogCapture log;
    host->StartTask(resources().ProcessDownloadFile(ok, 5));
    host->StartTask(resources().ProcessDownloadFile(empty, 5));
    host->StartTask(resources().ProcessDownloadFile(failing, 5));
    // Checked before any frame is driven: with no address there is nothing to wait for, and the
    // request ends inside StartTask.
    EXPECT_TRUE(empty->IsLoaded);
    EXPECT_EQ(empty->Error, "url is null");
    EXPECT_TRUE(log.Contains("url is null"));
    EXPECT_TRUE(app_test::FramesUntilDownloaded(*driver, [&] { return ok->IsLoaded && failing->IsLoaded; }));
    EXPECT_EQ(ok->Text, "hi");
    EXPECT_EQ(ok->Error, "");
    EXPECT_EQ(failing->Text, "");
    EXPECT_FALSE(failing->Error.empty());
    EXPECT_TRUE(log.Contains("downloading... :: file://"));
    EXPECT_TRUE(log.Contains("ProcessDownloadFile WWW ERROR :: "));
}

TEST_F(DownloadTest, ADownloadThatNeverAnswersEndsAtItsTimeOut) {
    SilentServer server;
    auto request = std::make_shared<DownloadRequest>(server.url());
    engine::LogCapture log;
    host->StartTask(resources().ProcessDownloadFile(request, 1.0f));
    // The limit is 1 second, so the request is open after 0.9 and closed after 1.1, with "timeout"
    // as its error.
    driver->Seconds(0.9);
    EXPECT_FALSE(request->IsLoaded);
    driver->Seconds(0.2);
    EXPECT_TRUE(request->IsLoaded);
    EXPECT_EQ(request->Text, "");
    EXPECT_EQ(request->Error, "timeout");
    EXPECT_TRUE(log.Contains("ProcessDownloadFile WWW ERROR :: timeout"));

    // A task stopped with its owner still ends its request.
    auto texture = std::make_shared<Texture2DRequest>(server.url());
    host->StartTask(resources().ProcessLoadTextureFromUrl(texture));
    driver->Frames(2);
    // Destroying the host stops the task in the middle of its wait. The request still has to be
    // marked as loaded and carry an error, or another object polling it would wait forever.
    engine::SceneObject::Destroy(&host->object());
    driver->Frames(2);
    EXPECT_TRUE(texture->IsLoaded);
    EXPECT_EQ(texture->Texture2D, nullptr);
    EXPECT_FALSE(texture->Error.empty());
}

// Four requests take the four ways a texture load can go: a good image, bytes that are no image,
// an empty address and a server that never answers. Each failure leaves Texture2D null and gives
// an error where one is checked.
TEST_F(DownloadTest, ATextureDownloadGivesTheDecodedImageOrAnError) {
    // Two pixels in one row, opaque red and opaque blue. Different colours make a swapped channel
    // or a reversed row show up in the comparison.
    engine::Image image{2, 1, {255, 0, 0, 255, 0, 0, 255, 255}};
    auto ok = std::make_shared<Texture2DRequest>(FileUrl("a.png", engine::EncodePng(image)));
    auto notImage = std::make_shared<Texture2DRequest>(FileUrl("b.png", {1, 2, 3}));
    auto empty = std::make_shared<Texture2DRequest>("");
    SilentServer server;
    auto slow = std::make_shared<Texture2DRequest>(server.url());
    for (const auto& r : {ok, notImage, empty}) host->StartTask(resources().ProcessLoadTextureFromUrl(r));
    host->StartTask(resources().ProcessLoadTextureFromUrl(slow, 0.5f));
    EXPECT_TRUE(empty->IsLoaded);
    EXPECT_TRUE(app_test::FramesUntilDownloaded(*driver, [&] { return ok->IsLoaded && notImage->IsLoaded && slow->IsLoaded; }));
    ASSERT_NE(ok->Texture2D, nullptr);
    EXPECT_EQ(ok->Texture2D->image(), image);
    EXPECT_EQ(notImage->Texture2D, nullptr);
    EXPECT_EQ(notImage->Error, "not an image");
    EXPECT_EQ(slow->Texture2D, nullptr);
    EXPECT_FALSE(slow->Error.empty());

    // The weak pointer shows that the request held the last reference: once Dispose has run the
    // texture is really freed. A second Dispose must change nothing.
    std::weak_ptr<engine::Texture> texture = ok->Texture2D;
    ok->Dispose();
    ok->Dispose();
    EXPECT_EQ(ok->Texture2D, nullptr);
    EXPECT_TRUE(texture.expired());
}

}  // namespace

/*
 * Takes a picture of a coming frame, both as a PNG file and as pixels read back from the renderer,
 * and looks up single pixels in it. The language run repeats that capture after switching the
 * language source and letting frames pass.
 */
#include "support/capture.hpp"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "app/core_links.hpp"
#include "engine/render/renderer.hpp"
#include "engine/time.hpp"
#include "ui/stm.hpp"

namespace testing_support {

namespace fs = std::filesystem;

engine::Image CaptureFrame(FrameDriver& driver, const std::string& file, const std::function<void()>& step) {
    const std::string path = driver.tempDir() + "/" + file;
    // Asked for before stepping, so a given step must run at least one frame or the file is
    // missing.
    driver.engine().CaptureAt(engine::Time::frameCount() + 1, path);
    if (step)
        step();
    else
        driver.Frame();
    EXPECT_TRUE(fs::exists(path)) << path;
    // The copy is for a person to look at: a folder that cannot be written fails no test.
    if (const char* keep = std::getenv("VOLLEY_UI_CAPTURE_DIR")) {
        std::error_code ec;
        fs::create_directories(keep, ec);
        fs::copy_file(path, fs::path(keep) / file, fs::copy_options::overwrite_existing, ec);
    }
    return engine::Renderer::Current() ? engine::Renderer::Current()->ReadPixels() : engine::Image{};
}

Rgb PixelAt(const engine::Image& f, int x, int y) {
    // Rows run from the top: (-360, 640) is the first pixel, (0, 0) is row 640, column 360.
    // Nothing checks the range: x ends at 359, y at -639.
    const size_t i = (size_t(640 - y) * 720 + size_t(360 + x)) * 4;
    return {f.rgba[i], f.rgba[i + 1], f.rgba[i + 2]};
}

void CaptureInLanguages(FrameDriver& driver, const std::string& name, const std::function<void()>& prepare) {
    for (const char* code : {"ko", "en"}) {
        CoreLinks::I().currentLanguage = [code] { return std::string(code); };
        STM::I().SetLang_X(-1);
        if (prepare) prepare();
        driver.Frames(3);
        CaptureFrame(driver, name + "_" + code + ".png");
    }
    CoreLinks::I().currentLanguage = [] { return std::string("ko"); };
    STM::I().SetLang_X(-1);
}

}  // namespace testing_support

// Under the address sanitizer only: the system's EGL and Mesa libraries, which SDL loads for a
// window and unloads when it closes, are kept loaded until the process ends. Unloaded, what
// they still hold at exit shows up as leaks of an unknown module that no suppression can name;
// kept, it is reachable, and a real leak in them is reported with their names (tests/lsan.supp).
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VOLLEY_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(VOLLEY_ASAN)
#include <dlfcn.h>

#include <initializer_list>
#include <string>

namespace {

const bool kept = [] {
    for (const char* lib : {"libEGL.so.1", "libEGL_mesa.so.0", "libGLESv2.so.2", "libGL.so.1", "libGLX_mesa.so.0"})
        dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    // Mesa's software driver, which EGL loads by path.
    for (const char* dir : {"/usr/lib/x86_64-linux-gnu/dri", "/usr/lib64/dri", "/usr/lib/dri"})
        if (dlopen((std::string(dir) + "/swrast_dri.so").c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE)) break;
    return true;
}();

}  // namespace
#endif

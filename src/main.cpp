#include "engine/engine.hpp"

int main(int argc, char** argv) {
    engine::EngineOptions options;
    engine::Engine e(options);
    e.Run(1);
    return 0;
}

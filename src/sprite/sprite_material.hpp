#pragma once
// What the sprite-animation player keeps of a material. There are no shaders here: the mesh is
// drawn with vertex colours over the texture whatever the shader name, but the names, queues and
// textures are kept so that the sharing rules (one material per file in batch mode, a copy of
// its own otherwise) and the widget's render-queue copies can be seen and tested.
#include <memory>
#include <string>

#include "engine/render/texture.hpp"

struct SpriteMaterial {
    std::string name;
    std::string shaderName;
    int renderQueue = 3000;
    std::shared_ptr<engine::Texture> mainTexture;

    static std::shared_ptr<SpriteMaterial> Create(std::string shaderName) {
        auto m = std::make_shared<SpriteMaterial>();
        m->name = shaderName;
        m->shaderName = std::move(shaderName);
        return m;
    }
};

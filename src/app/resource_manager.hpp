#pragma once
// The kept manager "_ResourceManger"; its content-file and download operations come with the
// resources and content-files work.
#include "engine/object.hpp"

class ResourceManager : public engine::Component {};

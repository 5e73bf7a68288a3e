#pragma once
// The kept manager "_NetworkObject"; its single-call runner comes with the server client.
#include "engine/object.hpp"

class NetworkObject : public engine::Component {};

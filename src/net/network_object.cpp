#include "net/network_object.hpp"

#pragma once
#include <nlohmann/json.hpp>

namespace tavlo {
using Json = nlohmann::json;
}

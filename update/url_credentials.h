#pragma once

#include <string>
#include <string_view>

namespace norvane::update {

// A URL or proxy address without the user name and password before its host
// ("http://user:pass@proxy:3128" gives "http://proxy:3128"), for traces and printed text.
std::string WithoutCredentials(std::string_view url);

}  // namespace norvane::update

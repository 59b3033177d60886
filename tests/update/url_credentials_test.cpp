#include "update/url_credentials.h"

#include <gtest/gtest.h>

#include <array>

namespace norvane::update {
namespace {

TEST(UrlCredentialsTest, UserAndPasswordBeforeTheHostAreDropped) {
    struct Case {
        std::string_view url;
        std::string_view shown;
    };
    constexpr std::array kCases = {
        Case{"http://user:pass@proxy:3128", "http://proxy:3128"},
        Case{"user:pass@proxy:3128", "proxy:3128"},  // proxy variables often have no scheme
        Case{"https://token@host/api/", "https://host/api/"},
        Case{"http://user:p@ss@host/api/", "http://host/api/"},
        Case{"http://u:p@[::1]:8080/api/?q=1", "http://[::1]:8080/api/?q=1"},
        Case{"http://host/api/a@b", "http://host/api/a@b"},
        Case{"http://host?mail=a@b", "http://host?mail=a@b"},
        Case{"http://host#a@b", "http://host#a@b"},
        Case{"http://proxy:3128", "http://proxy:3128"},
        Case{"", ""},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(WithoutCredentials(c.url), c.shown) << c.url;
    }
}

}  // namespace
}  // namespace norvane::update

// Linked into every test program that can reach the alarm-API client: libcurl's process-wide
// state is set up before the first test and released after the last, as main() does in the
// service, so that LeakSanitizer finds nothing of it at exit.
#include "common/http/curl_global.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class CurlEnvironment : public ::testing::Environment {
public:
    void SetUp() override { curl_.emplace(); }
    void TearDown() override { curl_.reset(); }

private:
    std::optional<TCurlGlobal> curl_;
};

// GoogleTest owns the environment.
[[maybe_unused]] ::testing::Environment* const curl_environment =
    ::testing::AddGlobalTestEnvironment(new CurlEnvironment);

} // namespace

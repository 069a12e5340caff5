#pragma once
// Outputs that must stay byte-exact are compared with a file checked in beside the
// tests. VLM_UPDATE_GOLDEN=1 rewrites the file instead (then review the diff).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "TempDir.h"

namespace vlmtest {

inline void ExpectGolden(const std::string& path, const std::string& actual) {
    if (const char* update = std::getenv("VLM_UPDATE_GOLDEN"); update && *update == '1') {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    EXPECT_EQ(ReadFile(path), actual) << "differs from " << path;
}

} // namespace vlmtest

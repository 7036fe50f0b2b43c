// The media library stays behind the platform layer: no other folder of the
// game includes SDL, so the game can be driven by the headless host and
// moved to another media library in one place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool isSource(const fs::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc";
}

TEST(LayoutRules, OnlyThePlatformLayerIncludesSdl) {
  const fs::path root = PROJECT_SOURCE_DIR_PATH;
  const std::vector<std::string> allowed = {"platform"};
  const std::regex sdlInclude(R"(^\s*#\s*include\s*[<"](SDL2/)?SDL)");
  std::vector<std::string> offenders;
  for (const auto& top : fs::directory_iterator(root)) {
    const std::string name = top.path().filename().string();
    if (!top.is_directory() || name.starts_with(".") || name.starts_with("build")) continue;
    if (std::find(allowed.begin(), allowed.end(), name) != allowed.end()) continue;
    for (const auto& entry : fs::recursive_directory_iterator(top.path())) {
      if (!entry.is_regular_file() || !isSource(entry.path())) continue;
      std::ifstream in(entry.path());
      std::string line;
      int number = 0;
      while (std::getline(in, line)) {
        ++number;
        if (std::regex_search(line, sdlInclude)) {
          offenders.push_back(fs::relative(entry.path(), root).string() + ":" + std::to_string(number));
        }
      }
    }
  }
  EXPECT_TRUE(offenders.empty()) << "SDL included outside platform/: " << ::testing::PrintToString(offenders);
}

}  // namespace

// The layering of the source tree, checked on every include line:
// dependencies run one way, platform <- frame <- world <- scenes <- app, so
// each layer can be built and tested without the ones above it. A layer is
// the first folder of a path; its families are the folders one step down. The media
// library stays behind the platform layer: no other folder includes SDL, so
// the game can be driven by the headless host and moved to another media
// library in one place.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Which top folder may include which; a folder always includes its own
// files. Tools, tests, benchmarks and fuzz targets stand outside the game
// and may include any of it.
struct FolderRule {
  std::string folder;
  std::vector<std::string> mayInclude;
};

const std::vector<std::string> kEverything = {"platform", "frame", "world", "scenes", "app", "tools"};

const std::vector<FolderRule> kRules = {
    {"platform", {}},
    {"frame", {"platform"}},
    {"world", {"frame", "platform"}},
    {"scenes", {"world", "frame", "platform"}},
    {"app", {"scenes", "world", "frame", "platform"}},
    {"tools", kEverything},
    {"tests", kEverything},
    {"bench", kEverything},
    {"fuzz", kEverything},
};

struct IncludeLine {
  std::string file;  // relative to the project, with '/'
  int number;
  std::string included;  // as written between the quotes or brackets
};

bool isSource(const fs::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc";
}

bool isProjectFolder(const fs::directory_entry& top) {
  const std::string name = top.path().filename().string();
  return top.is_directory() && !name.starts_with(".") && !name.starts_with("build");
}

// Every include line of every source file in the project's top folders.
std::vector<IncludeLine> includeLines(const fs::path& root) {
  const std::regex include(R"(^\s*#\s*include\s*[<"]([^">]+)[">])");
  std::vector<IncludeLine> lines;
  for (const auto& top : fs::directory_iterator(root)) {
    if (!isProjectFolder(top)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(top.path())) {
      if (!entry.is_regular_file() || !isSource(entry.path())) continue;
      std::ifstream in(entry.path());
      std::string line;
      int number = 0;
      std::smatch match;
      while (std::getline(in, line)) {
        ++number;
        if (std::regex_search(line, match, include)) {
          lines.push_back({fs::relative(entry.path(), root).generic_string(), number, match[1].str()});
        }
      }
    }
  }
  return lines;
}

std::string topFolder(const std::string& path) { return path.substr(0, path.find('/')); }

std::string where(const IncludeLine& line) {
  return line.file + ":" + std::to_string(line.number) + " includes " + line.included;
}

const FolderRule* ruleFor(const std::string& folder) {
  const auto rule =
      std::find_if(kRules.begin(), kRules.end(), [&](const FolderRule& r) { return r.folder == folder; });
  return rule == kRules.end() ? nullptr : &*rule;
}

// Includes of another game folder: a path whose first part names a folder
// of the table. Standard and library headers have no such first part.
bool namesGameFolder(const std::string& included) {
  return included.find('/') != std::string::npos && ruleFor(topFolder(included)) != nullptr;
}

TEST(LayoutRules, EachFolderIncludesOnlyTheFoldersBelowIt) {
  const std::vector<IncludeLine> lines = includeLines(PROJECT_SOURCE_DIR_PATH);
  ASSERT_FALSE(lines.empty());
  std::vector<std::string> offenders;
  for (const IncludeLine& line : lines) {
    const FolderRule* rule = ruleFor(topFolder(line.file));
    if (rule == nullptr) {
      offenders.push_back(line.file + ": its folder has no rule");
      continue;
    }
    if (!namesGameFolder(line.included)) continue;
    const std::string target = topFolder(line.included);
    if (target == rule->folder) continue;
    const auto& allowed = rule->mayInclude;
    if (std::find(allowed.begin(), allowed.end(), target) != allowed.end()) continue;
    offenders.push_back(where(line));
  }
  EXPECT_TRUE(offenders.empty()) << "includes against the layering: " << ::testing::PrintToString(offenders);
}

// Inside the world, the floor is the ground everything else stands on: the
// map and its draw list know nothing of the units, items, effects and traps
// on them, nor of the world record that gathers them, so a floor can be made,
// printed and tested alone.
TEST(LayoutRules, TheFloorIncludesNothingOfTheWorldAboveIt) {
  const std::string floor = "world/floor/";
  std::vector<std::string> offenders;
  for (const IncludeLine& line : includeLines(PROJECT_SOURCE_DIR_PATH)) {
    if (!line.file.starts_with(floor)) continue;
    if (topFolder(line.included) == "world" && !line.included.starts_with(floor)) offenders.push_back(where(line));
  }
  EXPECT_TRUE(offenders.empty()) << "the floor includes what stands on it: " << ::testing::PrintToString(offenders);
}

TEST(LayoutRules, OnlyThePlatformLayerIncludesSdl) {
  // FreeType too: the font store rasterises glyphs with it.
  const std::regex sdl(R"(^(SDL2/)?SDL|^ft2build|^freetype)");
  std::vector<std::string> offenders;
  for (const IncludeLine& line : includeLines(PROJECT_SOURCE_DIR_PATH)) {
    if (topFolder(line.file) == "platform") continue;
    if (std::regex_search(line.included, sdl)) offenders.push_back(where(line));
  }
  EXPECT_TRUE(offenders.empty()) << "SDL or FreeType included outside platform/: "
                                 << ::testing::PrintToString(offenders);
}

}  // namespace

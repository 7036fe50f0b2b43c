// Event scripts: the game reads Shift-JIS (code page 932) with CR LF line
// ends, while the sources are kept as UTF-8 with plain LF so they can be
// edited and diffed like any other text.
#include <iconv.h>

#include <fstream>
#include <sstream>

#include "tools/AssetGenerator.h"

namespace assetgen {

namespace {

bool toShiftJis(const std::string& utf8, std::string& out, std::string& error) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    error = "iconv cannot convert UTF-8 to CP932";
    return false;
  }
  std::string in = utf8;
  out.assign(in.size() * 2 + 16, '\0');
  char* src = in.data();
  std::size_t srcLeft = in.size();
  char* dst = out.data();
  std::size_t dstLeft = out.size();
  const std::size_t result = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  if (result == static_cast<std::size_t>(-1)) {
    error = "a character has no Shift-JIS form near byte " + std::to_string(in.size() - srcLeft);
    return false;
  }
  out.resize(out.size() - dstLeft);
  return true;
}

}  // namespace

bool makeScripts(const std::string& sourceFolder, std::vector<FileAsset>& out, std::string& error) {
  for (int slot = slotOf(AssetId::OpeningText); slot <= slotOf(AssetId::Dungeon4Event5Text); ++slot) {
    const std::string path = catalogPath(slot);
    const std::string source = sourceFolder + "/" + path.substr(path.find('/') + 1);
    std::ifstream file(source, std::ios::binary);
    if (!file) {
      error = "missing script source " + source;
      return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    std::string crlf;
    for (char c : text.str()) {
      if (c == '\r') continue;
      if (c == '\n') crlf += "\r\n";
      else crlf += c;
    }
    std::string bytes;
    if (!toShiftJis(crlf, bytes, error)) {
      error = source + ": " + error;
      return false;
    }
    out.push_back({slot, bytes});
  }
  return true;
}

}  // namespace assetgen

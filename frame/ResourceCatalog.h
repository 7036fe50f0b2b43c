// The fixed table of every asset the game uses: pictures, sound effects,
// music and event scripts, each a path relative to the working folder and a
// slot number that other tables use to name it.
#pragma once

#include <memory>
#include <string>
#include <vector>

// Extra data an entry may carry.
class AddData {
 public:
  virtual ~AddData() = default;
};

class MusicAddData : public AddData {
 public:
  MusicAddData(int value, bool flag) : value(value), flag(flag) {}
  int value;
  bool flag;
};

struct ResourceEntry {
  std::string path;
  int slot = 0;
  std::unique_ptr<AddData> extra;
};

class ResourceCatalog {
 public:
  static constexpr int kEntries = 168;

  static const ResourceCatalog& instance();
  const ResourceEntry& operator[](int slot) const { return entries_.at(static_cast<std::size_t>(slot)); }
  int size() const { return static_cast<int>(entries_.size()); }

 private:
  ResourceCatalog();
  std::vector<ResourceEntry> entries_;
};

// The catalog entry of a slot number.
inline const ResourceEntry& resource(int slot) { return ResourceCatalog::instance()[slot]; }

// The fixed table of every asset the game uses: pictures, sound effects,
// music and event scripts, each a path relative to the working folder and a
// slot number that other tables use to name it. Code names an entry by its
// `AssetId`; tables that store assets (items, for one) keep the plain slot
// number, which `slotOf` gives.
#pragma once

#include <memory>
#include <string>
#include <vector>

// Every catalog entry by name; the value is the entry's slot. The paths that
// go with the names are in ResourceCatalog.cpp, in one table checked against
// this order when it compiles.
enum class AssetId : int {
  // Screens and windows.
  TitlePicture,
  WindowSkin,
  WindowBackground,
  GameOverPicture,
  ChatFaceFrame,
  // Portraits.
  AlexiaStanding,
  QudoraStanding,
  AlexiaFace1,
  AlexiaFace2,
  AlexiaFace3,
  AlexiaFace4,
  NyoraFace1,
  NyoraFace2,
  NyoraFace3,
  QudoraFace1,
  QudoraFace2,
  QudoraFace3,
  // Battle and magic effects.
  SlashEffect,
  MissEffect,
  LevelUpEffect,
  ExplosionEffect,
  RingEffect,
  FireArrowEffect,
  ThunderEffect,
  Thunder2Effect,
  MagicCircleEffect,
  PortEffect,
  BubbleEffect,
  SpeedUpEffect,
  SpeedDownEffect,
  DepressionEffect,
  // Dungeon title cards and backdrops.
  Dungeon1Title,
  Dungeon1Subtitle,
  Dungeon2Title,
  Dungeon2Subtitle,
  Dungeon3Title,
  Dungeon3Subtitle,
  Dungeon4Title,
  Dungeon4Subtitle,
  ForestBackground,
  DarkForestBackground,
  IceBackground,
  CaveBackground,
  VillageBackground,
  FinBackground,
  // The floor.
  MinimapCircle,
  FloorTiles,
  // Traps lying on the floor.
  FieldPort,
  FieldMine,
  FieldBoost,
  FieldSlow,
  FieldPoison,
  FieldDepression,
  // Marks on units.
  UnitShadow,
  SleepSigns,
  NoticeSign,
  // The heroine and her status display.
  HeroineSheet,
  HeroineFace,
  HudFrame,
  HpFrame,
  Gauge,
  // Monsters.
  BeastSheet1,
  BeastSheet2,
  BeastSheet3,
  BeastSheet4,
  BeastSheet5,
  BeastSheet6,
  ScorpionSheet1,
  ScorpionSheet2,
  ScorpionSheet3,
  ScorpionSheet4,
  NyoraSheet1,
  NyoraSheet2,
  SylphSheet1,
  SylphSheet2,
  WispSheet1,
  WispSheet2,
  WispSheet3,
  WispSheet4,
  QudoraSheet,
  KnightSheet,
  // Items on the floor and their icons.
  SwordItem,
  PotItem,
  ShieldItem,
  BookItem,
  SwordIcon,
  PotIcon,
  ShieldIcon,
  BookIcon,
  // Swords the heroine wields.
  ESwordSheet,
  ESword2Sheet,
  SamuraiSwordSheet,
  BroadSwordSheet,
  SeiryuuSheet,
  DestSwordSheet,
  WingSinclairSheet,
  MelchizedekSheet,
  ZwihanderSheet,
  TomuraiSheet,
  DhampirSheet,
  AliceSheet,
  // Shields the heroine carries.
  EShieldSheet,
  MutekiShieldSheet,
  IronShieldSheet,
  KnightShieldSheet,
  MirrorShieldSheet,
  HexagramEscudoSheet,
  WingEmbraceSheet,
  AzrailAegisSheet,
  GoldShieldSheet,
  CrossShieldSheet,
  AjaxShieldSheet,
  IceShieldSheet,
  SanctuaryShieldSheet,
  // Sound effects.
  CursorSound,
  OpenSound,
  CloseSound,
  SortSound,
  SelectSound,
  ErrorSound,
  SwingSound,
  SwingHighSound,
  SwingLowSound,
  Swing2Sound,
  HitSound,
  HitLowSound,
  SlashSound,
  MetalSlashSound,
  GlassSound,
  PoisonSound,
  SpeedUpSound,
  SlowSound,
  DepressionSound,
  CureSound,
  MissSound,
  LevelUpSound,
  SwitchSound,
  ExplosionSound,
  ThunderSound,
  BubbleSound,
  ItemGetSound,
  ShootSound,
  MetalSound,
  MagicSound,
  Magic2Sound,
  // Music.
  FalmaMusic,
  GreenMusic,
  SinMusic,
  RenanMusic,
  // Event scripts.
  OpeningText,
  Dungeon1EntranceText,
  Dungeon1FirstFloorText,
  Dungeon2EntranceText,
  Dungeon2FirstFloorText,
  Dungeon2BossText,
  Dungeon3EntranceText,
  Dungeon3FirstFloorText,
  Dungeon3BossText,
  Dungeon4EntranceText,
  Dungeon4FirstFloorText,
  VillageReturnText,
  Dungeon2ClearText,
  Dungeon3ClearText,
  Dungeon4ClearText,
  VillageMenuText,
  VillageDungeonText,
  VillageBarnText,
  Dungeon4Event5Text,
};

// The slot number of a named entry, for tables that store plain slots.
constexpr int slotOf(AssetId id) { return static_cast<int>(id); }

// Extra data an entry may carry.
class AddData {
 public:
  virtual ~AddData() = default;
};

class MusicAddData : public AddData {
 public:
  MusicAddData(int v, bool f) : value(v), flag(f) {}
  int value;
  bool flag;
};

// How a picture sheet is cut into equal cells, row by row: the generator
// draws the sheet to this grid and the game cuts it the same way. `count`
// may stop short of cols x rows when the game never uses the last places.
// A whole picture has no grid (count 0).
struct SheetGrid {
  int count = 0;
  int cols = 0;
  int rows = 0;
  int cellWidth = 0;
  int cellHeight = 0;

  constexpr bool isSheet() const { return count > 0; }
};

struct ResourceEntry {
  std::string path;
  int slot = 0;
  std::unique_ptr<AddData> extra;
  SheetGrid grid;
};

class ResourceCatalog {
 public:
  static constexpr int kEntries = 168;

  static const ResourceCatalog& instance();
  const ResourceEntry& operator[](int slot) const { return entries_.at(static_cast<std::size_t>(slot)); }
  const ResourceEntry& operator[](AssetId id) const { return (*this)[slotOf(id)]; }
  int size() const { return static_cast<int>(entries_.size()); }

 private:
  ResourceCatalog();
  std::vector<ResourceEntry> entries_;
};

// The catalog entry of a name.
inline const ResourceEntry& resource(AssetId id) { return ResourceCatalog::instance()[id]; }
// The catalog entry of a slot number, for tables and loops over the catalog.
inline const ResourceEntry& resource(int slot) { return ResourceCatalog::instance()[slot]; }

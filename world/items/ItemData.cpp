/*
 * Builds the fixed tables of item kinds as function-local statics on first call, each returned as
 * a span, and maps an id to one row with itemData through its category and row. The sword and book
 * constructors each call makeAttack, so every such row holds its own one-entry attack list, built
 * once with its table.
 */
#include "world/items/ItemData.h"

#include "frame/ResourceCatalog.h"
#include "world/effects/EffectPool.h"
#include "world/units/BattleUnit.h"

namespace {

// Tag bits the tables carry beside the bits the battle routine acts on; they
// change nothing in battle.
constexpr int kSwordTag = 0x20000;
constexpr int kBookTag = 0x10;
constexpr int kFireBookTag = 0x40000;

// Every sword and book entry lands by the victim's exposure alone and shows a
// slash where it lands; a miss never ends the list.
std::shared_ptr<AttackDataList> makeAttack(double value, int flags, int stunFrames) {
  // The new AttackData goes to the list with the count 1, kNeverStop and kOwnsOne; the shared_ptr
  // lets every holder of the row reach the same list.
  auto list = std::make_shared<AttackDataList>();
  list->assign(new AttackData{value, 1.0, flags, stunFrames, EffectPool::kSlash}, 1, AttackDataList::kNeverStop,
               AttackDataList::kOwnsOne);
  return list;
}

}  // namespace

SwordData::SwordData(const char* name_, Lines lines_, int picture_, int atk_, int def_, int spd_, int hit_,
                     int range_, int distance_, double weight_, int pierce_, int hitSound_, int swingSound_,
                     int stunFrames)
    : EquipItemData(name_, lines_, picture_, atk_, def_, spd_, hit_),
      attack(makeAttack(atk_, kSwordTag, stunFrames)),
      range(range_),
      distance(distance_),
      weight(weight_),
      pierce(pierce_),
      hitSound(hitSound_),
      swingSound(swingSound_) {}

// Unlike a sword, a book takes its attack value and flags straight from its table row.
BookItemData::BookItemData(const char* name_, const char* subtitle_, Lines lines_, double attackValue,
                           int attackFlags, int stunFrames, int castTime_, int aimMode_, int radius_,
                           int maxDistance_, int minDistance_)
    : ItemData(name_, subtitle_, lines_),
      attack(makeAttack(attackValue, attackFlags, stunFrames)),
      castTime(castTime_),
      aimMode(aimMode_),
      radius(radius_),
      maxDistance(maxDistance_),
      minDistance(minDistance_) {}

// The ItemId row is the array index: id 0x0003 is the 100-point row, and 0x0009 is past the nine
// rows, so itemData answers null for it.
std::span<const CureItemData> HpPotionTable() {
  // clang-format off
  static const std::array<CureItemData, 9> table{{
      {"ポーション", 15, {"皆大好きポショーン(´・ω・`)印", "賞味期限∞と書かれている", "どう見ても胡散臭い・・・"}},
      {"ポーションV", 30, {"皆大好きポショーン(´・ω・`)Ｖ印", "ポショーンのＶサインがトレードマーク", "賞味期限∞と書かれている"}},
      {"ポーションC60", 60, {"皆大好きポショーン(´・ω・`)Ｃ印", "ポショーンのＣサインがトレードマーク", "やっぱり賞味期限∞と書かれている"}},
      {"ポーションb100", 100, {"皆大好きポショーン(´・ω・`)b印", "ポショーンのbサインがトレードマーク", "やはり賞味期限は∞だ"}},
      {"ポーションA300", 300, {"皆大好きポショーン(´・ω・`)Ａ印", "ポショーンのＡサインがトレードマーク", "賞味期限は∞だから最　強"}},
      {"ポーションZ500", 500, {"皆大好きポショーン(´・ω・`)Ｚ印", "ポショーンの物理的におかしいＺサインが", "トレードマーク。賞味期限は∞"}},
      {"ポーションγ1000", 1000, {"皆大好きポショーン(´・ω・`)γ印", "アホ毛が生えたポショーンがトレードマーク", "賞味期限は言うまでもなく∞だ"}},
      {"ポーションω2000", 2000, {"皆大好きポショーン(´・ω・`)ω印", "口元が強調されてオメガの字となっているのが", "トレードマーク。賞味期限は∞とｒｙ"}},
      {"ポーションΣ5000", 5000, {"皆大好きポショーン(´・ω・`)Σ印", "ポショーンもびっくりの効き目Σ(・ω・`ノ)ノ", "賞味ｒｙ"}},
  }};
  // clang-format on
  return table;
}

// Five rows of 10 to 100 percent of the maximum HP: with a maximum of 300, row 2 (50) gives back
// 150.
std::span<const CureItemData> EtherTable() {
  // clang-format off
  static const std::array<CureItemData, 5> table{{
      {"エーテル1000", 10, {"ポショーンのライバル製品(`・ω・´)印", "エーテル1000mg配合と書かれている", "エーテルって飲んで良かったっけ？"}},
      {"エーテル3000", 30, {"ポショーンのライバル製品(`・ω・´)印", "エーテル増量3000mg配合と書かれている", "いあ、だからエーテルって飲んで良かったっけ？"}},
      {"エーテル5000", 50, {"ポショーンのライバル製品(`・ω・´)印", "エーテル5000mg配合と書かれている", "飲むとちょっぴりふらっとするぞ"}},
      {"エーテル7000", 70, {"ポショーンのライバル製品(`・ω・´)印", "エーテル7000mg配合と書かれている", "エーテルの量さえ増やせばいいのだろうか？"}},
      {"エーテル10000", 100, {"ポショーンのライバル製品(`・ω・´)印", "究極のエーテル10000mg配合と書かれている", "飲めば綺麗なお花畑が見えるとか見えないとか"}},
  }};
  // clang-format on
  return table;
}

// Four rows of 10 to 100 TP points; an unused third line is "", never null.
std::span<const CureItemData> EnergyDrinkTable() {
  // clang-format off
  static const std::array<CureItemData, 4> table{{
      {"リポ○タン", 10, {"眠いときの目覚ましにどうぞ", "用法・容量を守って正しくご利用下さい", ""}},
      {"リポ○タン・D", 30, {"Dとは一体なんなのだろうか", "知られざるその真の意味とは・・・", ""}},
      {"リポ○タン・ゴールド", 50, {"ZZZ...と来たときにはこの一本", "どうやって飲むめばいいのか等は", "サポート対象外です"}},
      {"リポ○タン・Pro", 100, {"ついに医薬品にまで進化したリポ○タン", "用法・容量はますますしっかり守らなくてはいけない", ""}},
  }};
  // clang-format on
  return table;
}

// Four rows of 10 to 100: the percent of the maximum HP, and the same number of TP points.
std::span<const CureItemData> ElixirTable() {
  // clang-format off
  static const std::array<CureItemData, 4> table{{
      {"エリクサーS", 10, {"女性や子供に優しいサイズのエリクサー", "HPTPちょっと回復", ""}},
      {"エリクサーM", 30, {"いわゆるふつうサイズのエリクサー", "HPTPそこそこ回復", ""}},
      {"エリクサーL", 50, {"大きめなサイズのエリクサー", "一気飲みは危険かも", "HPTPかなり回復"}},
      {"ラストエリクサー", 100, {"これぞ万能薬といっても過言ではないかもしれません", "いえ、ズバリ過言ではないでしょう", "でももったいなくて結局最後まで使えなかったりする"}},
  }};
  // clang-format on
  return table;
}

// With a maximum HP of 200, row 1 (5) adds 10 to it.
std::span<const CureItemData> MaxHpDrinkTable() {
  // clang-format off
  static const std::array<CureItemData, 3> table{{
      {"フエルミン", 1, {"まさかの最大ＨＰアップ", "マッシブルな世界へようこそ", "でも女の子にはお勧めできません"}},
      {"フエルミンＺ", 5, {"より高濃度になったフエルミン", "筋肉に目覚めたあなたのために", ""}},
      {"フエルミン・ゴールド", 10, {"異常に高濃度なフエルミン", "筋肉を極めたもの以外がこれ飲むことは", "冥府を彷徨うこととなるでしょう"}},
  }};
  // clang-format on
  return table;
}

// Every row lasts 240 frames and carries its subtitle, which only these potions and the books fill
// in.
std::span<const StatusItemData> StatusPotionTable() {
  // clang-format off
  static const std::array<StatusItemData, 4> table{{
      {"毒薬", "状態異常：毒", kStatusPoison, 240, {"ちょっぴりだけ舐めるとアブナイ世界", "に行けるとか・・・", ""}},
      {"スピードスターター", "状態異常：加速", kStatusHaste, 240, {"オーバークロックします", "小足を見てから昇竜を打つ人にどうぞ", ""}},
      {"スロースターター", "状態異常：低速", kStatusSlow, 240, {"行動速度が著しく低下します", "間違っても飲まないようにしましょう", "これ飲めるの？とか聞いてはいけませんよ"}},
      {"幻滅薬", "状態異常：無気力", kStatusLethargy, 240, {"とてもやる気が無くなります", "飽きた、寝る、とか言いたくなります", ""}},
  }};
  // clang-format on
  return table;
}

// After the lines come picture slot, ATK, DEF, SPD × 256 and HIT × 256. All 13 rows have ATK 0 and
// HIT 256 (factor 1.0), and only row 5 (+1.0) and row 6 (−1.0) change SPD.
std::span<const EquipItemData> ShieldTable() {
  // clang-format off
  static const std::array<EquipItemData, 13> table{{
      {"無敵シールド",
       {"「ムテキ」と刻んであります", "", ""},
       slotOf(AssetId::MutekiShieldSheet), 0, 1, 0, 256},
      {"鉄の盾",
       {"鍋として使うと鉄分が豊富に取れます", "本当にやったヴぁかが居たのか何やら良い匂いがします", "鰹と昆布の合わせ業"},
       slotOf(AssetId::EShieldSheet), 0, 2, 0, 256},
      {"鋼の盾",
       {"鉄よりも強度が高い鋼を使用した盾", "それなりの重さがあるため力がないと扱えない", ""},
       slotOf(AssetId::IronShieldSheet), 0, 6, 0, 256},
      {"ナイツシールド",
       {"王国の騎士ご用達の盾", "豪華な装飾もさながら身を守る能力にも優れる", ""},
       slotOf(AssetId::KnightShieldSheet), 0, 11, 0, 256},
      {"銀盤の盾",
       {"面が鏡の様になっている盾", "物理攻撃を防ぐのには適さないが特定の効果を反射できる", "・・・・かもしれない"},
       slotOf(AssetId::MirrorShieldSheet), 0, 1, 0, 256},
      {"ウイングエンブレイス",
       {"天使の加護がある羽飾りの付いた盾", "軽い割に強度がある", ""},
       slotOf(AssetId::WingEmbraceSheet), 0, 15, 256, 256},
      {"ゴールドシールド",
       {"純度99.9%の金!", "これぞ黄金の輝き!!", "でも無意味に重い!!!"},
       slotOf(AssetId::GoldShieldSheet), 0, 18, -256, 256},
      {"氷結の盾",
       {"溶けない氷で作られた蒼い盾", "炎の威力を軽減してくれる・・・かもしれない", "しもやけには注意したほうがいい"},
       slotOf(AssetId::IceShieldSheet), 0, 22, 0, 256},
      {"クロスガンシルト",
       {"十字架を模した盾。設計では銃として使えるようになって", "いたそうだ。が、実際にその機能は実装されることはなく", "設計者の無念が詰まっている"},
       slotOf(AssetId::CrossShieldSheet), 0, 25, 0, 256},
      {"ヘキサグラムエスクード",
       {"六芒星を象った盾", "特殊な力で守られており、あらゆる衝撃を軽減してくれる", ""},
       slotOf(AssetId::HexagramEscudoSheet), 0, 30, 0, 256},
      {"結界の盾",
       {"八卦のような陣が描かれた奇妙な盾", "神霊力によって防御力を上昇させているらしい", "別に頭を坊主にしなくても効果は得られるぞ"},
       slotOf(AssetId::SanctuaryShieldSheet), 0, 37, 0, 256},
      {"アズライルイージス",
       {"神に救いを求めたものが作ったとされる", "周囲に死の結界を張り巡らせることにより身を守る相反の盾", "所持者が死ぬ時は盾の羽が所持者を包み天界へ導くと言う"},
       slotOf(AssetId::AzrailAegisSheet), 0, 42, 0, 256},
      {"アイアスの盾",
       {"神話に伝えられる７枚翼から成る絶対防御の盾", "殆どのダメージを軽減するが", "その能力は時とともに消えていくという"},
       slotOf(AssetId::AjaxShieldSheet), 0, 50, 0, 256},
  }};
  // clang-format on
  return table;
}

// Each sword and book row makes its own attack list as it is built.
std::span<const SwordData> SwordTable() {
  // clang-format off
  // name, lines, picture, ATK, DEF, SPD × 256, HIT × 256, range, distance,
  // weight, pierce, hit sound, swing sound, stun frames
  static const std::array<SwordData, 14> table{{
      {"(素手)",
       {"素手です", "", ""},
       EquipItemData::kNoPicture, 0, 0, 0, 256, 50, 0, 1.0, 1,
       slotOf(AssetId::HitSound), slotOf(AssetId::SwingHighSound), 16},
      {"無敵ソード",
       {"この世に斬れるもの無し！", "", ""},
       slotOf(AssetId::ESwordSheet), 1, 0, 0, 256, 50, 20, 1.0, 1,
       slotOf(AssetId::SlashSound), slotOf(AssetId::SwingSound), 16},
      {"修練用の剣",
       {"修練用に作られるため殺傷能力はゴミ！！", "なかなか倒せないからこそ修練になる", "実戦に必要なのか？"},
       slotOf(AssetId::ESwordSheet), 2, 0, 0, 281, 50, 20, 1.0, 2,
       slotOf(AssetId::SlashSound), slotOf(AssetId::SwingSound), 16},
      {"さびた剣",
       {"錆びてます", "そりゃこんなダンジョンに放置されてたら", "錆びてるのも当然"},
       slotOf(AssetId::ESword2Sheet), 4, 0, 0, 230, 40, 20, 1.0, 2,
       slotOf(AssetId::SlashSound), slotOf(AssetId::SwingSound), 20},
      {"BUSHIDOブレード",
       {"スシ、スキヤキ、バンザイ！", "マサニニッポンノワザネ！", "なんて言ってもただのカタナです"},
       slotOf(AssetId::SamuraiSwordSheet), 6, 0, 0, 281, 30, 30, 0.88, 1,
       slotOf(AssetId::SlashSound), slotOf(AssetId::SwingSound), 16},
      {"ブロードソード",
       {"厚い刃を持った重量のある剣", "鉄板焼きできます", ""},
       slotOf(AssetId::BroadSwordSheet), 8, 0, -128, 243, 50, 20, 1.1, 2,
       slotOf(AssetId::SlashSound), slotOf(AssetId::SwingSound), 32},
      {"ウイングシンクレア",
       {"大きい見た目に反し羽の様に軽い剣", "優雅な見た目とは裏腹な威力を秘める", ""},
       slotOf(AssetId::WingSinclairSheet), 20, 0, 256, 1280, 50, 20, 0.86, 1,
       slotOf(AssetId::SlashSound), slotOf(AssetId::Swing2Sound), 20},
      {"青龍刀",
       {"ニッポンの伝統、ニッポン職人のニッポンの心、精神", "海外のお土産にどうぞ", "とツーハンは申しております"},
       slotOf(AssetId::SeiryuuSheet), 25, 0, 0, 256, 30, 30, 0.86, 1,
       slotOf(AssetId::SlashSound), slotOf(AssetId::SwingSound), 16},
      {"ツヴァイハンダー",
       {"すっごい長い剣", "密着状態の乱戦になってしまうと不利だが、距離を持った", "一対一の戦いにおいては無敵とも言えるほどの強さを持つ"},
       slotOf(AssetId::ZwihanderSheet), 30, 0, 0, 256, 70, 30, 1.1, 0,
       slotOf(AssetId::SlashSound), slotOf(AssetId::SwingSound), 40},
      {"ゴアメタルブレイド",
       {"とてつもなく重い剣", "重いだけあり破壊力は高いが扱いが困難", ""},
       slotOf(AssetId::DestSwordSheet), 50, 0, -256, 243, 60, 10, 1.2, 0,
       slotOf(AssetId::HitLowSound), slotOf(AssetId::SwingLowSound), 50},
      {"ダムピール",
       {"別名｢バスタード｣とも呼ばれる斬りにも突きにも適した", "｢混血｣を意する大型の剣", ""},
       slotOf(AssetId::DhampirSheet), 34, 0, 0, 281, 40, 30, 0.9, 1,
       slotOf(AssetId::SlashSound), slotOf(AssetId::Swing2Sound), 20},
      {"弔(トムライ)",
       {"またの名を生と死の境界を破る「破境」とも呼ばれ、", "死の苦痛を無くす為に極限まで切れ味を良くしている", "相手に対して慈悲を込めるべしという弔いの意を冠している"},
       slotOf(AssetId::TomuraiSheet), 40, 0, 0, 307, 65, 35, 1.0, 0,
       slotOf(AssetId::SlashSound), slotOf(AssetId::SwingSound), 20},
      {"霊剣アリス",
       {"大吸血鬼の名を冠した生気と精気を吸う霊剣", "敵のみならず自分のエネルギーまで吸われてしまう厄介な代物", ""},
       slotOf(AssetId::AliceSheet), 50, -15, 0, 250, 50, 20, 1.0, 1,
       slotOf(AssetId::SlashSound), slotOf(AssetId::Swing2Sound), 20},
      {"メルキゼデルグ",
       {"神たる王のみ使うことを許される神剣", "羽のように軽いがその破壊力は計り知れない", ""},
       slotOf(AssetId::MelchizedekSheet), 45, 0, 0, 281, 50, 20, 0.9, 2,
       slotOf(AssetId::MetalSlashSound), slotOf(AssetId::Swing2Sound), 20},
  }};
  // clang-format on
  return table;
}

// Row 0 uses Percent with value 50 and row 1 Fixed with 30; both aim in mode 1, with radius 64 and
// distances 0 to 200 against radius 32 and distances 100 to 400. kBookTag and kFireBookTag change
// nothing in battle.
std::span<const BookItemData> BookTable() {
  // clang-format off
  // name, subtitle, lines, attack value, attack flags, stun frames, cast
  // time, aim mode, radius, largest distance, smallest distance
  static const std::array<BookItemData, 2> table{{
      {"魔道書[火炎]", "[炎：単体]威力 50%", {"炎の魔法", "相手の体力の半分のダメージを与える", ""}, 50, AttackFlag::Percent | kBookTag | kFireBookTag, 32, 32, 1, 64, 200, 0},
      {"魔道書[雷鳴]", "[雷：単体]威力 30", {"雷の魔法", "落雷が敵を攻撃する", ""}, 30, AttackFlag::Fixed | kBookTag, 32, 40, 1, 32, 400, 100},
  }};
  // clang-format on
  return table;
}

namespace {

template <typename Row>
const ItemData* rowOf(std::span<const Row> table, int row) {
  // itemRow masks to 0 to 255, so only the upper bound needs a check: id 0x0105 names Ether row 5,
  // past its five rows, and gets null.
  return row < static_cast<int>(table.size()) ? &table[static_cast<std::size_t>(row)] : nullptr;
}

}  // namespace

const ItemData* itemData(ItemId id) {
  // An id outside 0 to 0xffff has category −1, and categories 6, 7, 10 to 15 and above 16 fall to
  // default, all giving null.
  const int row = itemRow(id);
  switch (itemCategory(id)) {
    case kHpPotionCategory: return rowOf(HpPotionTable(), row);
    case kEtherCategory: return rowOf(EtherTable(), row);
    case kEnergyDrinkCategory: return rowOf(EnergyDrinkTable(), row);
    case kElixirCategory: return rowOf(ElixirTable(), row);
    case kMaxHpDrinkCategory: return rowOf(MaxHpDrinkTable(), row);
    case kStatusPotionCategory: return rowOf(StatusPotionTable(), row);
    case kBookCategory: return rowOf(BookTable(), row);
    case kShieldCategory: return rowOf(ShieldTable(), row);
    case kSwordCategory: return rowOf(SwordTable(), row);
    default: return nullptr;
  }
}

// The spell books as items: their menus and reading, the info lines, and the
// weak missile a thrown book is. No platform.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/world/BattleWorldFixture.h"
#include "world/World.h"
#include "world/items/Book.h"
#include "world/items/ItemData.h"
#include "world/units/AttackDataList.h"

namespace {

// Tests the spell books as plain items on a battle world with a message host. It checks the menu
// entries and the action each one picks, the line written on reading, the info lines taken from
// the book's row, and the single-entry attack a thrown book makes.
class BookTest : public battletest::BattleWorld {};

TEST_F(BookTest, MenusOfferReadingInTheBagAndOnTheFloor) {
  struct Case {
    bool onFloor;
    std::vector<std::string> names;
    CharacterAction entry2;
  };
  const Case cases[] = {
      {false, {"読む", "投げる", "置く"}, CharacterAction::PutDown},
      {true, {"読む", "投げる", "拾う"}, CharacterAction::PickUp},
  };
  for (const Case& c : cases) {
    Book book(2048);
    book.onFloor = c.onFloor;
    EXPECT_EQ(book.actionNames(), c.names);
    EXPECT_EQ(book.chooseAction(*world, 0), CharacterAction::Read);
    host.lines.clear();  // reading's own line; the other entries write none
    EXPECT_EQ(book.chooseAction(*world, 1), CharacterAction::Throw);
    EXPECT_EQ(book.chooseAction(*world, 2), c.entry2);
  }
  EXPECT_TRUE(host.lines.empty()) << "only reading writes a line";
}

TEST_F(BookTest, ReadingWritesOneLineAndAnswersRead) {
  EXPECT_EQ(Book(2048).chooseAction(*world, 0), CharacterAction::Read);
  EXPECT_EQ(Book(2049).chooseAction(*world, 0), CharacterAction::Read);
  EXPECT_EQ(host.lines, (std::vector<std::string>{"魔道書[火炎]を読んだ", "魔道書[雷鳴]を読んだ"}));
  // With no host, reading still answers Read and must not fail for want of somewhere to write its
  // line.
  world->host = nullptr;
  EXPECT_EQ(Book(2048).chooseAction(*world, 0), CharacterAction::Read);
}

TEST_F(BookTest, InfoLinesAreTheSubtitleAndTheThreeLines) {
  for (const ItemId id : {2048, 2049}) {
    const Book book(id);
    // Filled first so the check shows that showInfo replaces the lines rather than adding to them.
    host.infoLines = {"stale"};
    book.showInfo(*world);
    const BookItemData& row = *book.data();
    EXPECT_EQ(host.infoLines, (std::vector<std::string>{row.subtitle, row.lines[0], row.lines[1], row.lines[2]}));
  }
}

TEST_F(BookTest, AThrownBookDealsOnePointAndStuns) {
  Book book(2049);
  auto list = book.makeAttack(1, nullptr);
  // A thrown book carries one entry that never stops, with value 1 and accuracy 10 whatever the
  // thrower.
  ASSERT_EQ(list->count, 1);
  EXPECT_EQ(list->stopMode, AttackDataList::kNeverStop);
  const AttackData& entry = list->entries[0];
  EXPECT_DOUBLE_EQ(entry.value, 1.0);
  EXPECT_DOUBLE_EQ(entry.accuracy, 10.0);
  EXPECT_EQ(entry.flags, 0x10209);
  EXPECT_EQ(entry.frames, 30);
  EXPECT_EQ(entry.effectKind, 0);

  auto monster = addMonster(200, 200, "スライム");
  auto strong = addMonster(400, 400, "オーク");
  strong->atk = 500;  // the thrower's strength does not count
  // Even with a thrower of ATK 500 the hit takes exactly 1, so hp goes from 100 to 99.
  EXPECT_EQ(monster->receiveAttack(book.makeAttack(1, strong.get()), true), 1);
  EXPECT_DOUBLE_EQ(monster->hp, 99);
}

}  // namespace

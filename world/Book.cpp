/*
 * Finds a book's definition row, or null when the id's category is not books or its row is past
 * the table.
 */
#include "world/Book.h"

#include <cstddef>

#include "world/ItemData.h"

const BookItemData* Book::data() const {
  const auto table = BookTable();
  const auto row = static_cast<std::size_t>(itemRow(id));
  return itemCategory(id) == kBookCategory && row < table.size() ? &table[row] : nullptr;
}

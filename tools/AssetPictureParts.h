// The picture makers shared between the picture files of the generator.
#pragma once

#include <functional>

#include "tools/AssetKit.h"

namespace assetgen {

// A cols x rows sheet of w x h cells, each drawn by `cell(col, row)` and
// outlined on its own so no outline crosses into a neighbouring cell.
Picture sheet(int cols, int rows, int w, int h, const std::function<Picture(int col, int row)>& cell);

// Unit sheets: column 0 faces the viewer turned screen-left, column 1 is
// seen from behind turned screen-right.
Picture heroineSheet();
Picture beastSheet(int grade);
Picture scorpionSheet(int grade);
Picture slimeSheet(int grade);
Picture sylphSheet(int grade);
Picture wispSheet(int grade);
Picture sorceressSheet();
Picture knightSheet();

// Portraits: who (0 heroine, 1 companion, 2 sorceress), expression 0..3.
Picture facePicture(int who, int expression, int size);
Picture standingPicture(int who);

}  // namespace assetgen

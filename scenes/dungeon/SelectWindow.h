// The yes/no question ("はい" or "いいえ") of the stairs. It opens and closes
// without a sound. Whoever opened it reads `row` once it is no longer
// active: 0 yes, 1 no; Cancel answers no.
#pragma once

#include "frame/MenuWindow.h"

class SelectWindow : public MenuWindow {
 public:
  static constexpr int kYes = 0;
  static constexpr int kNo = 1;

  SelectWindow();
  ~SelectWindow() override;

  void onDecide(int page, int row) override;
};

// Collects the message boxes the program asks for while it lives, in place
// of showing them.
#pragma once

#include <vector>

#include "platform/gui/application.h"

class BoxLog {
 public:
  BoxLog() {
    tamberlo::Application()->SetMessageObserverForTesting(
        [this](const tamberlo::ShownMessage& message) { boxes.push_back(message); });
  }
  ~BoxLog() { tamberlo::Application()->SetMessageObserverForTesting(nullptr); }
  BoxLog(const BoxLog&) = delete;
  BoxLog& operator=(const BoxLog&) = delete;

  std::vector<tamberlo::ShownMessage> boxes;
};

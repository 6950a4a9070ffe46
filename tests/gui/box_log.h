// Collects the message boxes the program asks for while it lives, in place
// of showing them.
#pragma once

#include <vector>

#include "platform/gui/application.h"

class BoxLog {
 public:
  std::vector<tamberlo::ShownMessage> boxes;

 private:
  tamberlo::ScopedMessageObserver observer_{
      [this](const tamberlo::ShownMessage& message) { boxes.push_back(message); }};
};
